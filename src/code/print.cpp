// Printing of instruction lines: the operand texts of the print modes,
// the line format, and the source echo in front of each new source line.
#include "code/code.h"

#include "driver/diag.h"
#include "driver/listing.h"
#include "val/val.h"

namespace vantor {

namespace {

// Null means no override: codeOutput() then reads codeFile afresh at each call.
std::FILE* chosenOutput = nullptr;

void writeOperand(std::FILE* out, const value* v, int mode)
{
    std::fputs(operandText(v, mode), out);
}

void printRecord(std::FILE* out, const opchain& record)
{
    const opRow& row = *record.row;
    // Text and label rows start in the first column; a label gets its colon after op1.
    if (row.code != OP_TEXT && row.code != OP_LABEL)
        std::fputc('\t', out);
    if (row.mnemonic != nullptr) {
        std::fputs(row.mnemonic, out);
        std::fputc('\t', out);
    }
    if (record.op1 != nullptr)
        writeOperand(out, record.op1, firstMode(row));
    if (row.code == OP_LABEL)
        std::fputc(':', out);
    // The row decides this comma, not the presence of op2, whereas the comma before op3 depends on
    // that operand.
    if (commaAfterFirst(row))
        std::fputc(',', out);
    if (record.op2 != nullptr)
        writeOperand(out, record.op2, secondMode(row));
    if (record.op3 != nullptr) {
        std::fputc(',', out);
        writeOperand(out, record.op3, 0);
    }
    std::fputc('\n', out);
}

} // namespace

// Mode 1 tries altname, then dirname, then name; mode 2 skips altname. With altname empty and
// dirname "P1", both give "P1". An unlisted mode yields empty text, never null, so fputs can take
// the result.
const char* operandText(const value* v, int mode)
{
    switch (mode) {
    case 0:
        return v->name;
    case 1:
        if (v->altname[0] != '\0')
            return v->altname;
        [[fallthrough]];
    case 2:
        if (v->dirname[0] != '\0')
            return v->dirname;
        return v->name;
    default:
        return "";
    }
}

void setCodeOutput(std::FILE* out)
{
    chosenOutput = out;
}

std::FILE* codeOutput()
{
    if (chosenOutput != nullptr)
        return chosenOutput;
    return codeFile;
}

void printList(const opchain* first)
{
    if (suppressDepth != 0)
        return;
    std::FILE* out = codeOutput();
    if (out == nullptr)
        return;
    int previousLine = 0;
    for (const opchain* record = first; record != nullptr; record = record->next) {
        // Tested before the deleted check, so a line whose instructions were all folded away is
        // still echoed.
        if (record->line != previousLine) {
            echoSource(record->line, out);
            previousLine = record->line;
        }
        if (record->deleted == 0)
            printRecord(out, *record);
    }
}

} // namespace vantor
