// The class of every byte, laid out 16 by 16. Letters, digits and '_' are words; tab, newline
// and space are blanks; 255 is also how the end of the input reads; all the rest are symbols.
#include "reader/char_class.h"

namespace tarnvell {

namespace {
constexpr CharClass B = CharClass::Blank;
constexpr CharClass W = CharClass::Word;
constexpr CharClass S = CharClass::Symbol;
constexpr CharClass E = CharClass::EndOfInput;
}  // namespace

const CharClass kCharClasses[256] = {
    //     0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F
    /*0*/ S, S, S, S, S, S, S, S, S, B, B, S, S, S, S, S,
    /*1*/ S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S,
    /*2*/ B, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S,
    /*3*/ W, W, W, W, W, W, W, W, W, W, S, S, S, S, S, S,
    /*4*/ S, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W,
    /*5*/ W, W, W, W, W, W, W, W, W, W, W, S, S, S, S, W,
    /*6*/ S, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W,
    /*7*/ W, W, W, W, W, W, W, W, W, W, W, S, S, S, S, S,
    /*8*/ S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S,
    /*9*/ S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S,
    /*A*/ S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S,
    /*B*/ S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S,
    /*C*/ S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S,
    /*D*/ S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S,
    /*E*/ S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S,
    /*F*/ S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, E,
};

}  // namespace tarnvell
