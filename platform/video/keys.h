// Virtual-key codes. The game was designed around these numbers (numeric-pad 7 = 103 and so on), and
// recorded input stores them, so they keep their Windows values.
#pragma once

namespace platform {

constexpr int kKeyBackspace = 0x08;
constexpr int kKeyTab = 0x09;
constexpr int kKeyReturn = 0x0D;
constexpr int kKeyShift = 0x10;
constexpr int kKeyControl = 0x11;
constexpr int kKeyAlt = 0x12;  // "menu" key
constexpr int kKeyPause = 0x13;
constexpr int kKeyEscape = 0x1B;
constexpr int kKeySpace = 0x20;
constexpr int kKeyPageUp = 0x21;
constexpr int kKeyPageDown = 0x22;
constexpr int kKeyEnd = 0x23;
constexpr int kKeyHome = 0x24;
constexpr int kKeyLeft = 0x25;
constexpr int kKeyUp = 0x26;
constexpr int kKeyRight = 0x27;
constexpr int kKeyDown = 0x28;
constexpr int kKeyInsert = 0x2D;
constexpr int kKeyDelete = 0x2E;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A, as their characters.
constexpr int kKeyApps = 0x5D;
constexpr int kKeyNumpad0 = 0x60;  // numeric pad 0..9 are 0x60..0x69
constexpr int kKeyNumpad1 = 0x61;
constexpr int kKeyNumpad3 = 0x63;
constexpr int kKeyNumpad7 = 0x67;
constexpr int kKeyNumpad9 = 0x69;
constexpr int kKeyMultiply = 0x6A;
constexpr int kKeyAdd = 0x6B;
constexpr int kKeySubtract = 0x6D;
constexpr int kKeyDecimal = 0x6E;
constexpr int kKeyDivide = 0x6F;
constexpr int kKeyF1 = 0x70;  // F1..F12 are 0x70..0x7B
constexpr int kKeyF2 = 0x71;
constexpr int kKeyF3 = 0x72;
constexpr int kKeyF4 = 0x73;
constexpr int kKeyF5 = 0x74;
constexpr int kKeyF6 = 0x75;
constexpr int kKeyF10 = 0x79;
constexpr int kKeyF12 = 0x7B;

}  // namespace platform
