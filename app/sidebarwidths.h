#pragma once

// The sidebar's fixed widths, unfolded (icons and captions) and folded (icons only).
namespace sidebarwidths {
constexpr int kExpanded = 210;
constexpr int kFolded = 48;
} // namespace sidebarwidths
