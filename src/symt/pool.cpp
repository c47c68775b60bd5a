// The orderly stop when a record pool runs dry.
#include "pool.h"

#include "driver/diag.h"

namespace vantor {

// Formats the pool's names and capacity into one message and passes it to fatalStop; each view is
// printed with an explicit length because it need not end in a nul, and text beyond 255 characters
// is cut.
void poolExhausted(std::string_view module, std::string_view stack, std::string_view record,
                   int capacity)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "%.*s: out of '%.*s' records (%.*s, %d records): "
                  "the source file is too large for this pool",
                  static_cast<int>(module.size()), module.data(),
                  static_cast<int>(record.size()), record.data(),
                  static_cast<int>(stack.size()), stack.data(), capacity);
    fatalStop(text);
}

} // namespace vantor
