/*
 * Runs a parsed program as a stack machine: a push adds a value, an operator replaces its operands
 * with one result, and a call replaces its arguments with the function's result. Errors travel as
 * ordinary values, so a failed field or division does not end the run and IF can still drop it.
 * Fields are read from the host when their push runs, whereas a range is pushed as a reference
 * whose cells the called function reads. The program must be well formed, as the parser leaves it:
 * neither operand counts nor function indices are checked here.
 */
#include "platform/formula/formulaeval.h"

#include <cmath>
#include <span>

#include "platform/codepage/cp1252.h"
#include "platform/formula/formulafunctions.h"
#include "platform/formula/formulahost.h"
#include "platform/formula/formulamessages.h"

namespace formula {

namespace {

// Numbers compare as numbers; a text compares with a number as a number when it reads as one,
// otherwise both compare as texts, without regard to case.
int Compare(const Value& a, const Value& b)
{
    // Two texts are not read as numbers, so "10" comes before "9"; the text "10" against the
    // number 9 is compared as 10 and is greater.
    double x = 0, y = 0;
    bool numeric = true;
    if (a.kind == Value::kText && b.kind == Value::kText)
        numeric = false;
    else if (a.kind == Value::kText)
        numeric = ParseNumber(a.text, x), y = AsNumber(b).number;
    else if (b.kind == Value::kText)
        numeric = ParseNumber(b.text, y), x = AsNumber(a).number;
    else
        x = AsNumber(a).number, y = AsNumber(b).number;
    if (numeric)
        return x < y ? -1 : x > y ? 1 : 0;
    const int c = cp1252::CompareNoCase(AsText(a).text, AsText(b).text);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

Value Binary(Op op, const Value& a, const Value& b)
{
    // When both operands are errors, the left one is the result.
    if (a.IsError())
        return a;
    if (b.IsError())
        return b;
    if (op == Op::Concat) {
        const Value x = AsText(a), y = AsText(b);
        if (x.IsError() || y.IsError())
            return x.IsError() ? x : y;
        return Value::Text(x.text + y.text);
    }
    // The comparisons must stay the last operators in Op, from Eq on; the parser relies on the
    // same order.
    if (op >= Op::Eq) {
        const int c = Compare(a, b);
        bool r = false;
        switch (op) {
        case Op::Eq: r = c == 0; break;
        case Op::Ne: r = c != 0; break;
        case Op::Lt: r = c < 0; break;
        case Op::Le: r = c <= 0; break;
        case Op::Gt: r = c > 0; break;
        default: r = c >= 0; break;
        }
        return Value::Number(r ? 1 : 0);
    }
    const Value x = AsNumber(a), y = AsNumber(b);
    if (x.IsError() || y.IsError())
        return x.IsError() ? x : y;
    switch (op) {
    case Op::Add: return FiniteNumber(x.number + y.number);
    case Op::Sub: return FiniteNumber(x.number - y.number);
    case Op::Mul: return FiniteNumber(x.number * y.number);
    case Op::Div: return y.number == 0 ? Value::Error(msg::DivideByZero) : FiniteNumber(x.number / y.number);
    // The power operator ends here; the parser emits no other binary operator that the cases above
    // leave out.
    default: return FiniteNumber(std::pow(x.number, y.number));
    }
}

}  // namespace

Value Evaluate(const Program& program, FormulaHost& host, std::vector<Value>& stack,
               const std::vector<RangeCells>* ranges)
{
    stack.clear();
    // Prepared cells are matched to ranges by the order of the PushRange instructions, not by the
    // range's ids.
    size_t rangeIndex = 0;
    CALCVALUE raw;
    for (const Instruction& i : program.code) {
        switch (i.code) {
        case Instruction::PushNumber: stack.push_back(Value::Number(i.number)); break;
        case Instruction::PushText: stack.push_back(Value::Text(program.texts[i.ref])); break;
        case Instruction::PushField: {
            const uint16_t id = uint16_t(i.ref);
            if (!host.FieldExists(id)) {
                stack.push_back(Value::Error(msg::DeletedReference));
                break;
            }
            // Reset before each read, so that a host that writes nothing yields no value and not
            // the value of the field read before.
            raw = CALCVALUE::NoValue();
            host.GetFieldValue(id, raw);
            stack.push_back(Value::From(raw));
            break;
        }
        case Instruction::PushRange:
            if (!ranges || rangeIndex >= ranges->size()) {
                stack.push_back(Value::Range(i.ref));
            } else {
                const RangeCells& r = (*ranges)[rangeIndex];
                // The value only points at the caller's cells, so these must stay in place until
                // the function has read them.
                stack.push_back(r.valid ? Value::Range(i.ref, &r.cells) : Value::Error(msg::BadRange));
            }
            // Counts refused ranges too, or the ranges after one would get the wrong cells.
            ++rangeIndex;
            break;
        case Instruction::Negate:
        case Instruction::Percent: {
            Value n = AsNumber(stack.back());
            if (!n.IsError())
                n.number = i.code == Instruction::Negate ? -n.number : n.number / 100;
            stack.back() = std::move(n);
            break;
        }
        case Instruction::Binary: {
            // Both operands are references into the stack, so the result has to be worked out
            // before the pop ends the right one.
            Value& left = stack[stack.size() - 2];
            const Value& right = stack.back();
            // Arithmetic on two numbers, the common case, in place.
            if (left.kind == Value::kNumber && right.kind == Value::kNumber && i.op <= Op::Div &&
                !(i.op == Op::Div && right.number == 0)) {
                // A zero divisor does not get here; it goes on to Binary, which answers
                // DivideByZero.
                const double x = left.number, y = right.number;
                const double r = i.op == Op::Add ? x + y : i.op == Op::Sub ? x - y : i.op == Op::Mul ? x * y : x / y;
                stack.pop_back();
                if (std::isfinite(r))
                    stack.back().number = r;
                else
                    stack.back() = Value::Error(msg::Overflow);
                break;
            }
            Value r = Binary(i.op, left, right);
            stack.pop_back();
            stack.back() = std::move(r);
            break;
        }
        case Instruction::Call: {
            const FunctionInfo* f = FunctionAt(i.function);
            // The arguments lie on top of the stack in the order they were written, so the first
            // is argc places below the top.
            const size_t first = stack.size() - i.argc;
            // The function reads its arguments straight from the stack, so they are removed only
            // once its result is complete.
            Value r = f->call(std::span<const Value>(stack.data() + first, i.argc), host);
            stack.resize(first);
            stack.push_back(std::move(r));
            break;
        }
        }
    }
    // A program from the parser leaves exactly one value.
    return stack.empty() ? Value::NoValue() : std::move(stack.back());
}

}  // namespace formula
