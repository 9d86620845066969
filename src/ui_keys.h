// Key codes of the keyboard as the platform backend reports them to the interface library (GLFW's numbering).
#pragma once

// The interface reads keys through ImGui::IsKeyPressed(code, repeat) and io.KeysDown[code]; the
// GLFW platform backend fills both with GLFW's key codes, repeated here so that the interface and
// the console need no windowing header.
namespace colony::keys {

inline constexpr int kSpace = 32;
inline constexpr int kSlash = 47;
inline constexpr int kA = 65;
inline constexpr int kC = 67;
inline constexpr int kD = 68;
inline constexpr int kE = 69;
inline constexpr int kL = 76;
inline constexpr int kS = 83;
inline constexpr int kT = 84;
inline constexpr int kV = 86;
inline constexpr int kW = 87;
inline constexpr int kX = 88;
inline constexpr int kY = 89;
inline constexpr int kZ = 90;
inline constexpr int kGraveAccent = 96;
inline constexpr int kEscape = 256;
inline constexpr int kEnter = 257;
inline constexpr int kTab = 258;
inline constexpr int kBackspace = 259;
inline constexpr int kInsert = 260;
inline constexpr int kDelete = 261;
inline constexpr int kRight = 262;
inline constexpr int kLeft = 263;
inline constexpr int kDown = 264;
inline constexpr int kUp = 265;
inline constexpr int kPageUp = 266;
inline constexpr int kPageDown = 267;
inline constexpr int kHome = 268;
inline constexpr int kEnd = 269;
inline constexpr int kF1 = 290;
inline constexpr int kF2 = 291;
inline constexpr int kF5 = 294;
inline constexpr int kF9 = 298;
inline constexpr int kF10 = 299;
inline constexpr int kF11 = 300;
inline constexpr int kF12 = 301;
inline constexpr int kKeypadEnter = 335;
inline constexpr int kLeftShift = 340;
inline constexpr int kLeftControl = 341;
inline constexpr int kLeftAlt = 342;
inline constexpr int kLeftSuper = 343;
inline constexpr int kRightShift = 344;
inline constexpr int kRightControl = 345;

}  // namespace colony::keys
