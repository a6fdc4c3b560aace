#pragma once

namespace scrubbix {

// The window system's virtual key codes, as the key handlers take them.
// Letters and digits are their capitals' and digits' character codes.
inline constexpr int VkBackspace = 8;
inline constexpr int VkTab = 9;
inline constexpr int VkReturn = 13;
inline constexpr int VkEscape = 27;
inline constexpr int VkSpace = 32;
inline constexpr int VkLeft = 37;
inline constexpr int VkUp = 38;
inline constexpr int VkRight = 39;
inline constexpr int VkDown = 40;

// The virtual key code of a Qt key; 0 for a key the game has no code for.
int VirtualKeyOf(int qtKey);

} // namespace scrubbix
