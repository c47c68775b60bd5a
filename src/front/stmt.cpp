// Rule actions of statements.  `if`, `switch` and the loops are lowered
// here into label nodes and jumps around the statement node; `break` and
// `continue` find their targets on the label stacks that the enclosing
// statements push while their bodies are read.
#include <cstdio>
#include <initializer_list>

#include "expr/expr.h"
#include "front/actions.h"
#include "front/front.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

// A stack of label symbols (or, for switches, SWITCH nodes).  A push on a
// full stack and a pop from an empty one are reported and do nothing.
class LabelStack {
public:
    static constexpr int kCapacity = 256;

    void push(void* entry)
    {
        if (count_ == kCapacity) {
            std::fputs("stack Overflow\n", stderr);
            return;
        }
        entries_[count_++] = entry;
    }

    void* pop()
    {
        if (count_ == 0) {
            std::fputs("stack underflow\n", stderr);
            return nullptr;
        }
        return entries_[--count_];
    }

    void* peek() const { return count_ > 0 ? entries_[count_ - 1] : nullptr; }
    void clear() { count_ = 0; }

private:
    void* entries_[kCapacity] = {};
    int count_ = 0;
};

LabelStack continueStack;
LabelStack breakStack;
LabelStack elseStack;
LabelStack switchStack;
LabelStack doStack;

// The label symbols made for the statements of the function being read.
// The trees only lend them out, so they are given back here once the
// function has been compiled; without that every if, loop and switch
// would keep its labels' records to the end of the run.
class LabelRecords {
public:
    void add(symbol* label)
    {
        if (count_ < kSymbolPoolSize)
            labels_[count_++] = label;
    }
    void releaseAll()
    {
        for (int i = 0; i < count_; ++i) {
            // A function that was not compiled leaves its labels (and the
            // enumerators and tags of its blocks) filed.
            for (hashTable* table : {&labelTable, &symbolTable, &enumTable})
                hashDelete(*table, labels_[i], labels_[i]->name);
            freeSymbol(labels_[i]);
        }
        count_ = 0;
    }
    void forget() { count_ = 0; }

private:
    symbol* labels_[kSymbolPoolSize] = {};
    int count_ = 0;
};

LabelRecords labelRecords;

int elseCount = 0;
int elseBreakCount = 0;
int switchCount = 0;
int whileCount = 0;
int doCount = 0;
int forCount = 0;

symbol* popLabel(LabelStack& stack)
{
    return static_cast<symbol*>(stack.pop());
}

symbol* topLabel(const LabelStack& stack)
{
    return static_cast<symbol*>(stack.peek());
}

// A label symbol named by `format` and a number.
symbol* newLabel(const char* format, int number)
{
    char text[kNameSize];
    std::snprintf(text, sizeof text, format, number);
    symbol* label = newSymbol(text, blockLevel);
    labelRecords.add(label);
    return label;
}

// A label symbol of a text made already.
symbol* textLabel(const char* text)
{
    symbol* label = newSymbol(text, blockLevel);
    labelRecords.add(label);
    return label;
}

expr* jumpTo(symbol* label)
{
    return newNode(GOTO, valueLeaf(symbolValue(label)), nullptr);
}

// The label node of `label` in front of `stmt`; without a label (after a
// stack overflow) the statement alone.
expr* labelled(symbol* label, expr* stmt)
{
    return label != nullptr ? labelNode(label, stmt) : stmt;
}

} // namespace

expr* ifMark(expr* condition)
{
    markUsed(condition);
    elseStack.push(newLabel("_else_%d", elseCount++));
    expr* node = newNode(IF, condition, nullptr);
    node->s1.sym = topLabel(elseStack);
    return node;
}

// Reads: the test jumping to E when false, T, a jump over the else part,
// E:, F, X:.
expr* ifStatement(expr* mark, expr* then, expr* otherwise)
{
    if (otherwise != nullptr) {
        symbol* after = newLabel("_elseBrk%d", elseBreakCount++);
        otherwise = newNode(STMT_SEQ, otherwise, labelNode(after, nullptr));
        otherwise->line = 0;
        then = newNode(STMT_SEQ, then, jumpTo(after));
        then->line = 0;
    }
    mark->right = then;
    symbol* elseLabel = popLabel(elseStack);
    return newNode(STMT_SEQ, mark, labelled(elseLabel, otherwise));
}

symbol* switchMark(expr* control)
{
    markUsed(control);
    expr* node = newNode(SWITCH, control, nullptr);
    switchStack.push(node);
    node->s3.num = switchCount;
    symbol* breakLabel = newLabel("_swBrk_%d", switchCount++);
    breakStack.push(breakLabel);
    return breakLabel;
}

expr* switchStatement(symbol* breakLabel, expr* body)
{
    auto* node = static_cast<expr*>(switchStack.pop());
    breakStack.pop();
    if (node == nullptr)
        return body;
    node->right = newNode(STMT_SEQ, body, labelNode(breakLabel, nullptr));
    return node;
}

expr* whileMark(expr* condition)
{
    markUsed(condition);
    symbol* test = newLabel("_whiletst_%d", whileCount);
    continueStack.push(test);
    symbol* exit = newLabel("_whilebrk_%d", whileCount++);
    breakStack.push(exit);
    expr* node = newNode(WHILE, condition, nullptr);
    node->s1.sym = test;
    node->s2.sym = exit;
    return node;
}

expr* whileStatement(expr* mark, expr* body)
{
    mark->right = body;
    symbol* test = popLabel(continueStack);
    symbol* exit = popLabel(breakStack);
    return newNode(STMT_SEQ, labelled(test, mark), labelled(exit, nullptr));
}

void doMark()
{
    const int number = doCount++;
    doStack.push(newLabel("_dotop_%d", number));
    breakStack.push(newLabel("_dobreak_%d", number));
    continueStack.push(newLabel("_docont_%d", number));
}

// Reads: D:, the body, K:, the test jumping back to D when true and to
// the break label B when false, B:.
expr* doStatement(expr* body, expr* condition)
{
    markUsed(condition);
    symbol* top = popLabel(doStack);
    expr* test = newNode(IF, condition, jumpTo(top));
    test->s1.sym = topLabel(breakStack);
    symbol* cont = popLabel(continueStack);
    symbol* exit = popLabel(breakStack);
    return newNode(STMT_SEQ, labelled(top, body),
                   newNode(STMT_SEQ, labelled(cont, test), labelled(exit, nullptr)));
}

expr* forMark(expr* init, expr* condition, expr* step)
{
    markUsed(condition);
    expr* node = newNode(FOR, init, nullptr);
    const int number = forCount;
    std::snprintf(node->name2, sizeof node->name2, "_fortest_%d", number);
    node->s5.node = labelNode(textLabel(node->name2), nullptr);
    std::snprintf(node->name3, sizeof node->name3, "_forbrk_%d", number);
    symbol* exit = textLabel(node->name3);
    breakStack.push(exit);
    node->s6.node = labelNode(exit, nullptr);
    std::snprintf(node->name1, sizeof node->name1, "_forcont_%d", number);
    symbol* cont = textLabel(node->name1);
    continueStack.push(cont);
    node->s4.node = labelNode(cont, nullptr);
    ++forCount;
    node->s1.node = condition;
    node->s2.node = init;
    node->s3.node = step;
    return node;
}

expr* forStatement(expr* mark, expr* body)
{
    continueStack.pop();
    breakStack.pop();
    mark->right = body;
    return mark;
}

namespace {

// The label symbol of a case, default or statement label node, kept with
// the other statement labels to be given back after the function.
expr* recordLabel(expr* node)
{
    if (node != nullptr && node->left != nullptr && node->left->payload.leafval != nullptr
        && node->left->payload.leafval->sym != nullptr)
        labelRecords.add(node->left->payload.leafval->sym);
    return node;
}

} // namespace

expr* caseStatement(expr* e, expr* stmt)
{
    return recordLabel(caseNode(static_cast<expr*>(switchStack.peek()), e, stmt));
}

expr* defaultStatement(expr* stmt)
{
    return recordLabel(defaultNode(static_cast<expr*>(switchStack.peek()), stmt));
}

expr* labelStatement(symbol* label, expr* stmt)
{
    return recordLabel(labelNode(label, stmt));
}

expr* gotoStatement(symbol* label)
{
    // The identifier is a symbol of its own unless it named a declaration
    // of this level (which keeps its record).
    if (label != nullptr && (label->flags & redecl) == 0)
        labelRecords.add(label);
    return jumpTo(label);
}

expr* continueStatement()
{
    return jumpTo(topLabel(continueStack));
}

expr* breakStatement()
{
    return jumpTo(topLabel(breakStack));
}

expr* returnStatement(expr* e)
{
    return newNode(RETURN, nullptr, markUsed(e));
}

void keepWithLabels(symbol* s)
{
    labelRecords.add(s);
}

void releaseStatementLabels()
{
    labelRecords.releaseAll();
    releaseLentSymbols();
    // Balanced statements leave the stacks empty; whatever a syntax error
    // left on them belongs to the function just released.
    for (LabelStack* stack : {&continueStack, &breakStack, &elseStack, &switchStack, &doStack})
        stack->clear();
}

void resetGrammarState()
{
    labelRecords.forget();   // their pool is made anew
    forgetLentSymbols();
    for (LabelStack* stack : {&continueStack, &breakStack, &elseStack, &switchStack, &doStack})
        stack->clear();
    elseCount = elseBreakCount = switchCount = whileCount = doCount = forCount = 0;
    resetEnumValue();
    resetDeclarators();
}

} // namespace vantor
