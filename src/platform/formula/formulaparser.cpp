/*
 * Turns tokens into a program in postfix order by recursive descent: each level of precedence has
 * a method that calls the next tighter one and emits its operator after the operands. The methods
 * share the position in the tokens, the program being built and the error. A method that answers
 * false has recorded the failure or passed on one from below, and its callers return at once, so
 * the first failure is the one reported. What was emitted before a failure stays in the program,
 * so its contents count only when Parse answers true.
 */
#include "platform/formula/formulaparser.h"

#include "platform/formula/formulafunctions.h"
#include "platform/formula/formulamessages.h"

namespace formula {

namespace {

// Precedence, loosest first: comparison, "&", "+" and "-", "*" and "/", signs, "^", "%".
class Parser {
public:
    Parser(const std::vector<Token>& tokens, size_t endPosition, Program& program, FormulaError& error)
        : m_tokens(tokens), m_end(endPosition), m_program(program), m_error(error)
    {
    }

    bool Run()
    {
        if (m_tokens.empty())
            return Fail(m_end, msg::Unexpected);
        if (!Expression())
            return false;
        // Expression stops at the first token it cannot use. In "1 2" that is the 2, which is
        // unexpected; a closing parenthesis left over here has no opening one.
        if (m_pos < m_tokens.size())
            return Fail(m_tokens[m_pos].position, m_tokens[m_pos].kind == Token::Close ? msg::MissingParenthesis
                                                                                        : msg::Unexpected);
        return true;
    }

private:
    // Answers false so that a caller can report and leave in one statement. The error's text is
    // not set here.
    bool Fail(size_t position, uint16_t id)
    {
        m_error.position = position;
        m_error.id = id;
        return false;
    }
    // Once the tokens have run out, an error points at the end of the formula.
    size_t Here() const { return m_pos < m_tokens.size() ? m_tokens[m_pos].position : m_end; }
    const Token* Peek() const { return m_pos < m_tokens.size() ? &m_tokens[m_pos] : nullptr; }
    bool PeekOp(Op op) const
    {
        const Token* t = Peek();
        return t && t->kind == Token::Operator && t->op == op;
    }
    void Emit(Instruction::Code code, Op op = Op::Add)
    {
        Instruction i;
        i.code = code;
        i.op = op;
        m_program.code.push_back(i);
    }

    // Depth of the recursion that parentheses, calls and signs cause.
    struct Nest {
        // The destructor gives the level back on each way out, failing returns included, so the
        // depth counts only what is still open.
        explicit Nest(int& depth) : m_depth(++depth) {}
        ~Nest() { --m_depth; }
        int& m_depth;
    };

    bool Expression()
    {
        Nest nest(m_depth);
        // Each level uses up call stack, so nesting beyond the limit is refused before it goes
        // deeper.
        if (m_depth > kMaxNesting)
            return Fail(Here(), msg::TooDeep);
        return Comparison();
    }

    bool Comparison()
    {
        if (!Concatenation())
            return false;
        for (;;) {
            const Token* t = Peek();
            // Operators before Eq in Op belong to tighter levels. Comparisons group from the left:
            // 3>2>1 compares the 1 from 3>2 with 1 and gives 0.
            if (!t || t->kind != Token::Operator || t->op < Op::Eq)
                return true;
            const Op op = t->op;
            ++m_pos;
            if (!Concatenation())
                return false;
            Emit(Instruction::Binary, op);
        }
    }

    bool Concatenation()
    {
        if (!Additive())
            return false;
        // Additive takes its operators first, so 1+2&3 joins 3 and 3.
        while (PeekOp(Op::Concat)) {
            ++m_pos;
            if (!Additive())
                return false;
            Emit(Instruction::Binary, Op::Concat);
        }
        return true;
    }

    bool Additive()
    {
        if (!Term())
            return false;
        // The loop groups from the left: 10-4-3 is emitted as 10 4 - 3 -, which gives 3. Recursing
        // for the right side would give 9.
        while (PeekOp(Op::Add) || PeekOp(Op::Sub)) {
            const Op op = Peek()->op;
            ++m_pos;
            if (!Term())
                return false;
            Emit(Instruction::Binary, op);
        }
        return true;
    }

    bool Term()
    {
        if (!Signed())
            return false;
        while (PeekOp(Op::Mul) || PeekOp(Op::Div)) {
            // Copied before the position moves on, because Peek then shows the operand.
            const Op op = Peek()->op;
            ++m_pos;
            if (!Signed())
                return false;
            Emit(Instruction::Binary, op);
        }
        return true;
    }

    bool Signed()
    {
        if (PeekOp(Op::Sub) || PeekOp(Op::Add)) {
            const bool negate = Peek()->op == Op::Sub;
            // Each sign is one more recursion, so a long row of signs has to count towards the
            // limit as parentheses do.
            Nest nest(m_depth);
            if (m_depth > kMaxNesting)
                return Fail(Here(), msg::TooDeep);
            ++m_pos;
            if (!Signed())
                return false;
            // Emitted after the whole power, so -2^2 is -4. A plus sign emits nothing and leaves
            // its operand as it is.
            if (negate)
                Emit(Instruction::Negate);
            return true;
        }
        return Power();
    }

    bool Power()
    {
        if (!Postfix())
            return false;
        // Powers group from the left too: 2^3^2 is 8^2 = 64.
        while (PeekOp(Op::Pow)) {
            ++m_pos;
            // A sign may lead the exponent (2^-1), as it may lead any other operand.
            bool negate = false;
            while (PeekOp(Op::Sub) || PeekOp(Op::Add)) {
                // Two minus signs cancel out. These signs are taken in a loop and add nothing to
                // the depth.
                negate ^= Peek()->op == Op::Sub;
                ++m_pos;
            }
            if (!Postfix())
                return false;
            // Comes before the power instruction, so that only the exponent is negated: 2^-1 is
            // emitted as 2 1 negate power and gives 0.5.
            if (negate)
                Emit(Instruction::Negate);
            Emit(Instruction::Binary, Op::Pow);
        }
        return true;
    }

    bool Postfix()
    {
        if (!Primary())
            return false;
        // Percent binds tightest, so 200*5% is 200 * 0.05 = 10; each further sign divides by 100
        // again.
        while (PeekOp(Op::Percent)) {
            ++m_pos;
            Emit(Instruction::Percent);
        }
        return true;
    }

    bool Primary()
    {
        const Token* t = Peek();
        if (!t)
            return Fail(m_end, msg::Unexpected);
        Instruction i;
        switch (t->kind) {
        case Token::Number:
            i.code = Instruction::PushNumber;
            i.number = t->number;
            break;
        case Token::Text:
            i.code = Instruction::PushText;
            // The index the text is about to get, so it has to be taken before the push.
            i.ref = uint32_t(m_program.texts.size());
            m_program.texts.push_back(t->text);
            break;
        case Token::Field:
            i.code = Instruction::PushField;
            i.ref = t->ref;
            break;
        // Call takes the ranges that are allowed, so one that arrives here stands alone or inside
        // a larger expression, as in SUM(range+1).
        case Token::Range: return Fail(t->position, msg::RangeNotAllowed);
        // Call moves past its own tokens and emits its own instruction, so it must not reach the
        // shared ending below, which is for operands of one token.
        case Token::Function: return Call();
        case Token::Open: {
            ++m_pos;
            if (!Expression())
                return false;
            const Token* close = Peek();
            if (!close || close->kind != Token::Close)
                return Fail(Here(), msg::MissingParenthesis);
            // Parentheses emit nothing; the order of the instructions already carries the
            // grouping.
            ++m_pos;
            return true;
        }
        case Token::Close: return Fail(t->position, msg::MissingParenthesis);
        default: return Fail(t->position, msg::Unexpected);
        }
        ++m_pos;
        m_program.code.push_back(i);
        return true;
    }

    bool Call()
    {
        const Token& name = m_tokens[m_pos++];
        const int index = FindFunction(name.text);
        const FunctionInfo* info = FunctionAt(index);
        // An unknown name has index 0, for which FunctionAt answers null.
        if (!info)
            return Fail(name.position, msg::UnknownFunction);
        const Token* open = Peek();
        if (!open || open->kind != Token::Open)
            return Fail(Here(), msg::MissingParenthesis);
        ++m_pos;
        int argc = 0;
        const Token* t = Peek();
        if (t && t->kind == Token::Close) {
            ++m_pos;
        } else {
            for (;;) {
                // The instruction keeps the count in a uint8_t, so a 256th argument is refused
                // before it could wrap to 0.
                if (argc == 255)
                    return Fail(Here(), msg::WrongArgumentCount);
                t = Peek();
                const Token* next = m_pos + 1 < m_tokens.size() ? &m_tokens[m_pos + 1] : nullptr;
                // A range stands only as a whole argument of a function that takes ranges.
                if (t && t->kind == Token::Range && info->takesRanges && next &&
                    (next->kind == Token::Comma || next->kind == Token::Close)) {
                    // Only the reference is emitted; a range followed by anything else goes to
                    // Expression, which refuses it.
                    Instruction i;
                    i.code = Instruction::PushRange;
                    i.ref = t->ref;
                    m_program.code.push_back(i);
                    ++m_pos;
                } else if (!Expression()) {
                    return false;
                }
                ++argc;
                t = Peek();
                if (t && t->kind == Token::Comma) {
                    // Another argument must follow a comma: in SUM(1,) Expression meets the
                    // closing parenthesis and fails.
                    ++m_pos;
                    continue;
                }
                if (t && t->kind == Token::Close) {
                    ++m_pos;
                    break;
                }
                return Fail(Here(), t ? msg::Unexpected : msg::MissingParenthesis);
            }
        }
        // Checked after the arguments are parsed, so an error inside them is reported first. The
        // functions read their required arguments without a test of their own and depend on this
        // check.
        if (argc < info->minArgs || (info->maxArgs >= 0 && argc > info->maxArgs))
            return Fail(name.position, msg::WrongArgumentCount);
        Instruction i;
        i.code = Instruction::Call;
        // Emitted after the arguments, whose values are then on top of the stack; argc tells
        // Evaluate how many to take.
        i.function = uint16_t(index);
        i.argc = uint8_t(argc);
        m_program.code.push_back(i);
        return true;
    }

    const std::vector<Token>& m_tokens;
    size_t m_end;
    Program& m_program;
    FormulaError& m_error;
    size_t m_pos = 0;
    int m_depth = 0;
};

}  // namespace

bool Parse(const std::vector<Token>& tokens, size_t endPosition, Program& program, FormulaError& error)
{
    // Empties a program that was used before, so that text indices start from 0 again and no old
    // instructions remain.
    program = Program();
    return Parser(tokens, endPosition, program, error).Run();
}

}  // namespace formula
