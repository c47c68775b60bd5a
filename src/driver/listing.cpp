// Line tracker and listing copy: placeholder until the scanner arrives.
#include "listing.h"

namespace vantor {

EchoSlot echoSlots[kEchoSlotCount];
int echoCount = 0;
int column = 0;
int listingPad = 0;

void trackText(std::string_view) {}
void echoSource(int, std::FILE*) {}
void flushSourceEcho() {}
void copyListing(int) {}
void resetListing() {}

} // namespace vantor
