/*
 * Holds the style sheet texts that the driver list page passes through themed() and sets on its
 * title, buttons and labels. The colours are fixed at that moment, so the page has to set the
 * sheets again whenever the theme changes.
 */
#pragma once

// Style sheets of the driver list page, with theme placeholders (filled by themed()).
namespace driverliststyle {

// Bare declarations without a selector apply to the widget they are set on; the button sheets need
// selectors for their hover and disabled states.
inline constexpr const char* title = "font-size:14pt; font-weight:bold; color:%text2%;";
inline constexpr const char* primary =
    "QPushButton{background:%accent%;color:%onAccent%;border-radius:4px;padding:5px 14px;"
    "font-weight:bold;}QPushButton:hover{background:%accentHov%;}QPushButton:disabled{"
    "background:transparent;color:%disabled%;border:1px solid %border%;font-weight:normal;}";
// At rest this looks like the neutral button; the error colour appears only on hover.
inline constexpr const char* danger =
    "QPushButton{background:%input%;color:%text2%;border:1px solid %border2%;border-radius:4px;"
    "padding:5px 14px;}QPushButton:hover{background:%error%;color:white;border-color:%error%;}"
    "QPushButton:disabled{background:transparent;color:%disabled%;border:1px solid %border%;}";
// The disabled rule stays last: among equally specific rules the later one wins, so a disabled
// button looks disabled even while checked.
inline constexpr const char* neutral =
    "QPushButton{background:%input%;color:%text2%;border:1px solid %border2%;border-radius:4px;"
    "padding:5px 14px;}QPushButton:hover{background:%inputFocus%;}QPushButton:checked{"
    "background:%inputFocus%;border-color:%accent%;color:%accent%;}QPushButton:disabled{"
    "background:transparent;color:%disabled%;border:1px solid %border%;}";
// The Filters button while at least one bound is set.
inline constexpr const char* filtersActive =
    "QPushButton{background:%inputFocus%;color:%accent%;border:1px solid %accent%;"
    "border-radius:4px;padding:5px 14px;font-weight:bold;}QPushButton:hover{"
    "background:%inputFocus%;}";
inline constexpr const char* muted = "color:%muted%;";

} // namespace driverliststyle
