/*
 * Turns a style sheet template into text that Qt can parse, by writing the current theme's colours
 * and the font stacks over its %name% tokens. Theme::globalStylesheet() fills the built-in
 * template and themed() fills a sheet passed in, both through fillPlaceholders(). The family lists
 * further down feed the quoted stacks for sheets and also the QFont from monoFont(), so both ask
 * for the same faces. Nothing is cached: each call reads the theme's current column, and the
 * result is plain text that does not follow a later change of mode by itself.
 */
#include "theme.h"

#include <QStringList>

#include <utility>

namespace {

// The application style sheet. Words are set in the sans stack, numbers (inputs, value labels,
// lists, status bar, tooltips) in the mono stack; the amber accent marks focus, selection and the
// default button; inputs are flat and square, underlined in the strong border colour.
const char* const kTemplate = R"css(
/* ---- Base ------------------------------------------------------------- */
QWidget {
    font-family: %sans%;
    font-size: 10pt;
    color: %text%;
    background: transparent;
}
QMainWindow, QDialog {
    background: %page%;
}
QStackedWidget > QWidget, QSplitter, QScrollArea, QScrollArea > QWidget > QWidget {
    background: %page%;
}

/* ---- Group boxes: a hairline panel with an accent caption ------------- */
QGroupBox {
    font-family: %sans%;
    font-size: 10pt;
    font-weight: 600;
    color: %text%;
    border: 1px solid %border%;
    border-radius: 2px;
    margin-top: 18px;
    padding: 14px 10px 10px 10px;
    background: %panel%;
}
QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top left;
    left: 10px;
    padding: 0 8px;
    color: %accent%;
    letter-spacing: 1px;
    text-transform: uppercase;
    font-size: 8.5pt;
    font-family: %sans%;
    font-weight: 600;
    background: %page%;
}
QGroupBox QLabel, QFormLayout QLabel {
    color: %text2%;
    background: transparent;
}

/* ---- Inputs: flat, square, numbers in the mono face ------------------- */
QDoubleSpinBox, QSpinBox, QLineEdit, QDateEdit, QTextEdit, QComboBox {
    border: 1px solid %border%;
    border-bottom: 1px solid %border2%;
    border-radius: 0px;
    padding: 4px 8px;
    background: %input%;
    color: %text%;
    font-family: %mono%;
    font-size: 9.5pt;
    selection-background-color: %accent%;
    selection-color: %onAccent%;
}
QComboBox {
    font-family: %sans%;
    font-size: 9pt;
    padding: 4px 4px 4px 8px;
}
QTextBrowser {
    font-family: %sans%;
    font-size: 10pt;
}
/* Spin boxes are typed into; the arrows only take room. */
QDoubleSpinBox::up-button, QDoubleSpinBox::down-button, QSpinBox::up-button, QSpinBox::down-button {
    width: 0;
    border: none;
}
QDoubleSpinBox:focus, QSpinBox:focus, QLineEdit:focus, QDateEdit:focus, QTextEdit:focus, QComboBox:focus {
    border: 1px solid %border%;
    border-bottom: 2px solid %accent%;
    background: %inputFocus%;
    outline: none;
}
QDoubleSpinBox:disabled, QSpinBox:disabled, QLineEdit:disabled, QComboBox:disabled {
    color: %disabled%;
    background: %sunken%;
    border-bottom: 1px solid %border%;
}
QDoubleSpinBox:read-only, QSpinBox:read-only, QLineEdit:read-only {
    color: %muted%;
    background: %sunken%;
}
QComboBox::drop-down {
    border: none;
    width: 18px;
}
QComboBox::down-arrow {
    image: url(:/ui/chevron-down.png);
    width: 10px;
    height: 10px;
    margin-right: 6px;
}
QComboBox QAbstractItemView {
    background: %panel%;
    color: %text%;
    border: 1px solid %border2%;
    selection-background-color: %accent%;
    selection-color: %onAccent%;
    outline: none;
}

/* ---- Buttons: outlined; the default button is filled with the accent -- */
QPushButton {
    background: transparent;
    color: %text%;
    border: 1px solid %border2%;
    border-radius: 0px;
    padding: 6px 18px;
    font-family: %sans%;
    font-size: 9pt;
    font-weight: 500;
    letter-spacing: 0.5px;
}
QPushButton:hover {
    border-color: %accent%;
    color: %accentLt%;
}
QPushButton:pressed {
    background: %accent%;
    color: %onAccent%;
}
QPushButton:disabled {
    color: %disabled%;
    border-color: %border%;
}
QPushButton:default {
    background: %accent%;
    color: %onAccent%;
    border-color: %accent%;
}
QPushButton:default:hover {
    background: %accentHov%;
    border-color: %accentHov%;
}
QPushButton:default:pressed {
    background: %accentPr%;
    border-color: %accentPr%;
}
QPushButton:default:disabled {
    background: transparent;
    color: %disabled%;
    border-color: %border%;
}

/* ---- Radio buttons and check boxes ------------------------------------ */
QRadioButton, QCheckBox {
    color: %text2%;
    font-family: %sans%;
    font-size: 9pt;
    spacing: 6px;
    background: transparent;
}
QRadioButton:checked, QCheckBox:checked {
    color: %text%;
}
QRadioButton:disabled, QCheckBox:disabled {
    color: %disabled%;
}
QRadioButton::indicator, QCheckBox::indicator {
    width: 11px;
    height: 11px;
    border: 1px solid %muted%;
    background: %input%;
}
QRadioButton::indicator {
    border-radius: 6px;
}
QRadioButton::indicator:hover, QCheckBox::indicator:hover {
    border-color: %accent%;
}
QRadioButton::indicator:checked {
    border-color: %accent%;
    background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 %accent%, stop:0.55 %accent%, stop:0.65 %input%, stop:1 %input%);
}
QCheckBox::indicator:checked {
    border-color: %accent%;
    background: %accent%;
    image: url(:/ui/check.png);
}
QRadioButton::indicator:disabled, QCheckBox::indicator:disabled {
    border-color: %border2%;
    background: %sunken%;
}
QRadioButton::indicator:checked:disabled {
    background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 %disabled%, stop:0.55 %disabled%, stop:0.65 %sunken%, stop:1 %sunken%);
}

/* ---- Sliders ---------------------------------------------------------- */
QSlider::groove:horizontal {
    height: 3px;
    background: %border2%;
}
QSlider::sub-page:horizontal {
    background: %accent%;
}
QSlider::handle:horizontal {
    width: 9px;
    margin: -5px 0;
    background: %text2%;
    border: none;
}
QSlider::handle:horizontal:hover {
    background: %accent%;
}
QSlider::handle:horizontal:disabled, QSlider::sub-page:horizontal:disabled {
    background: %disabled%;
}

/* ---- Tabs: upper-case captions, the current one underlined ------------ */
QTabWidget::pane {
    border: 1px solid %border%;
    background: %panel%;
    top: -1px;
}
QTabBar::tab {
    background: %page%;
    color: %muted%;
    border: none;
    border-bottom: 1px solid %border%;
    padding: 8px 18px;
    font-family: %sans%;
    font-size: 8.5pt;
    letter-spacing: 1px;
    text-transform: uppercase;
    min-width: 60px;
}
QTabBar::tab:hover {
    color: %text%;
}
QTabBar::tab:disabled {
    color: %disabled%;
}
QTabBar::tab:selected {
    color: %text%;
    background: %panel%;
    border-bottom: 2px solid %accent%;
}

/* ---- Splitters -------------------------------------------------------- */
QSplitter::handle {
    background: %page%;
    border: 0;
}
QSplitter::handle:horizontal {
    width: 2px;
}
QSplitter::handle:vertical {
    height: 2px;
}
QSplitter::handle:hover {
    background: %accent%;
}
/* Hairline handles in the border colour, between the panes of a page. */
QSplitter[hairline="true"]::handle {
    background: %border%;
}
QSplitter[hairline="true"]::handle:hover {
    background: %accent%;
}

/* ---- Lists ------------------------------------------------------------ */
QListWidget {
    background: %sunken%;
    border: 1px solid %border%;
    color: %text%;
    font-family: %mono%;
    font-size: 9pt;
    padding: 4px;
    outline: 0;
}
QListWidget::item {
    padding: 6px 8px;
    border: none;
}
QListWidget::item:hover {
    background: %input%;
}
QListWidget::item:selected {
    background: %input%;
    color: %accentLt%;
    border-left: 2px solid %accent%;
}
/* Check boxes in lists, drawn as the form's: the box's edge in muted ink reads on the list. */
QListWidget::indicator, QListView::indicator, QTreeView::indicator {
    width: 11px;
    height: 11px;
    border: 1px solid %muted%;
    background: %input%;
}
QListWidget::indicator:checked, QListView::indicator:checked, QTreeView::indicator:checked {
    border-color: %accent%;
    background: %accent%;
    image: url(:/ui/check.png);
}
QListWidget::indicator:disabled, QListView::indicator:disabled, QTreeView::indicator:disabled {
    background: %sunken%;
}
QListWidget::indicator:checked:disabled, QListView::indicator:checked:disabled,
QTreeView::indicator:checked:disabled {
    border-color: %muted%;
    background: %muted%;
}

/* ---- Scroll bars: thin, square, no arrows ----------------------------- */
QScrollBar:vertical, QScrollBar:horizontal {
    background: %page%;
    border: none;
    width: 8px;
    height: 8px;
}
QScrollBar::handle:vertical, QScrollBar::handle:horizontal {
    background: %border2%;
    border-radius: 0;
    min-height: 28px;
    min-width: 28px;
}
QScrollBar::handle:vertical:hover, QScrollBar::handle:horizontal:hover {
    background: %accent%;
}
QScrollBar::add-line, QScrollBar::sub-line {
    width: 0;
    height: 0;
}
QScrollBar::add-page, QScrollBar::sub-page {
    background: transparent;
}

/* ---- Item views and tables -------------------------------------------- */
QTreeView, QListView, QColumnView {
    background: %sunken%;
    alternate-background-color: %panel%;
    color: %text%;
    border: 1px solid %border%;
    outline: 0;
    selection-background-color: %accent%;
    selection-color: %onAccent%;
}
QTreeView::item, QListView::item, QColumnView::item {
    padding: 4px 6px;
    border: none;
}
QTreeView::item:hover, QListView::item:hover, QColumnView::item:hover {
    background: %input%;
}
QTreeView::item:selected, QListView::item:selected, QColumnView::item:selected {
    background: %accent%;
    color: %onAccent%;
}
QTreeView::branch {
    background: %sunken%;
}
QTreeView::branch:selected {
    background: %accent%;
}
QTableWidget, QTableView {
    background: %sunken%;
    gridline-color: %border%;
    alternate-background-color: %panel%;
    border: 1px solid %border%;
    color: %text%;
    selection-background-color: %accent%;
    selection-color: %onAccent%;
}
QHeaderView::section {
    background: %panel%;
    border: none;
    border-bottom: 1px solid %border%;
    padding: 6px 10px;
    color: %accent%;
    font-family: %sans%;
    font-size: 8.5pt;
    font-weight: 600;
}
QTableCornerButton::section {
    background: %panel%;
    border: none;
    border-bottom: 1px solid %border%;
}
QWizard QLabel {
    color: %text%;
}

/* ---- Window furniture ------------------------------------------------- */
QStatusBar {
    background: %statusbar%;
    color: %muted%;
    font-family: %mono%;
    font-size: 8.5pt;
    border-top: 1px solid %border%;
}
QMenuBar {
    background: %statusbar%;
    color: %text%;
    border-bottom: 1px solid %border%;
}
QMenuBar::item {
    background: transparent;
    padding: 4px 12px;
}
QMenuBar::item:selected {
    background: %input%;
    color: %accent%;
}
QMenu {
    background: %panel%;
    color: %text%;
    border: 1px solid %border2%;
}
QMenu::item:selected {
    background: %input%;
    color: %accent%;
}
QToolTip {
    background: %input%;
    color: %text%;
    border: 1px solid %accent%;
    padding: 4px 8px;
    font-family: %mono%;
    font-size: 9pt;
}

/* ---- Enclosure page panels -------------------------------------------- */
QWidget#encLeftPanel {
    background: %page%;
}
QWidget#encChambersPanel {
    background: %page%;
    border-top: 1px solid %border%;
}
QWidget#encParamPanel {
    background: %page%;
    border-top: 1px solid %border%;
}
QTabBar#encPlotTabs::tab, QTabWidget#encParamTabs QTabBar::tab {
    border-bottom: 2px solid transparent;
}
QTabBar#encPlotTabs::tab:selected, QTabWidget#encParamTabs QTabBar::tab:selected {
    border-bottom: 2px solid %accent%;
}
QTabWidget#encParamTabs::pane {
    border: none;
    border-top: 1px solid %border%;
    background: %page%;
}

/* ---- Driver table ----------------------------------------------------- */
QTableView#driverTable {
    border: 1px solid %border%;
    border-radius: 4px;
    background: %panel%;
}
QTableView#driverTable::item {
    padding: 4px 8px;
    background: %panel%;
}
QTableView#driverTable::item:selected {
    background: %accentHov%;
    color: %onAccent%;
}

/* ---- Label roles: a label says what it is, the sheet decides its look - */
QLabel[role="section"] {
    color: %accent%;
    font-family: %sans%;
    font-size: 8pt;
    font-weight: 600;
    letter-spacing: 1.5px;
}
QLabel[role="column"] {
    color: %text%;
    font-family: %sans%;
    font-size: 9pt;
    font-weight: 600;
}
QLabel[role="field"], QLabel#FormCaption {
    color: %text2%;
    font-family: %sans%;
    font-size: 9pt;
}
QLabel[role="field"]:disabled {
    color: %disabled%;
}
QLabel[role="value"] {
    color: %text%;
    font-family: %mono%;
    font-size: 10pt;
}
QLabel[role="key"] {
    color: %accentLt%;
    font-family: %mono%;
    font-size: 12.5pt;
}
QLabel[role="unit"] {
    color: %muted%;
    font-family: %sans%;
    font-size: 9pt;
}
QLabel[role="hint"] {
    color: %muted%;
    font-family: %sans%;
    font-size: 8.5pt;
}
QLabel[role="error"] {
    color: %error%;
    font-family: %sans%;
    font-size: 8.5pt;
}
QLabel[role="warn"] {
    color: %warn%;
    font-family: %sans%;
    font-size: 8.5pt;
}
QLabel[role="ok"] {
    color: %ok%;
    font-family: %sans%;
    font-size: 8.5pt;
}

/* ---- Button roles ----------------------------------------------------- */
QPushButton[role="quiet"] {
    padding: 3px 10px;
    font-size: 8.5pt;
    letter-spacing: 0px;
    border-color: %border2%;
}
QPushButton[role="quiet"]:hover {
    border-color: %accent%;
}
QPushButton[role="quiet"]:checked {
    border-color: %accent%;
    color: %accentLt%;
    background: %input%;
}
QPushButton[role="quiet"]:disabled {
    border-color: %border%;
}
QPushButton[role="suggestion"] {
    background: %panel%;
    border: 1px solid %border%;
    padding: 0;
    text-align: left;
}
QPushButton[role="suggestion"]:hover {
    border-color: %accent%;
    background: %input%;
}
QPushButton[role="suggestion"]:pressed {
    background: %inputFocus%;
}
QPushButton[role="suggestion"][applied="true"] {
    border-color: %accentPr%;
}

/* A value taken from the database reads like text, not like an input. */
QDoubleSpinBox[locked="true"] {
    color: %text%;
    background: transparent;
    border: 1px solid transparent;
    border-bottom: 1px solid %border%;
}
QListWidget#encModelList {
    padding: 0;
}
)css";

// Fills the placeholders of a sheet with the given theme's colours and font stacks. Longer
// names come before their prefixes ("%border2%" before "%border%"), so none is cut short.
QString fillPlaceholders(const Theme& t, QString css) {
    // Built anew on each call, so the values belong to the column in force at that moment: dark,
    // light or paper. QColor::name() writes "#rrggbb" in lower case and drops alpha; in dark mode
    // "%page%" becomes "#0e1116". A token used in a sheet needs an entry here, or it stays in the
    // text as it is and Qt cannot read that declaration.
    const std::pair<const char*, QString> fills[] = {
        {"%page%", t.pageBg().name()},
        {"%panel%", t.panelBg().name()},
        {"%sunken%", t.sunkenBg().name()},
        {"%inputFocus%", t.inputBgFocus().name()},
        {"%input%", t.inputBg().name()},
        {"%statusbar%", t.statusBarBg().name()},
        {"%border2%", t.borderStrong().name()},
        {"%border%", t.border().name()},
        {"%grid%", t.gridLine().name()},
        {"%text2%", t.textSecondary().name()},
        {"%text%", t.textPrimary().name()},
        {"%muted%", t.textMuted().name()},
        {"%disabled%", t.textDisabled().name()},
        {"%unit%", t.textUnit().name()},
        {"%onAccent%", t.textOnAccent().name()},
        {"%accentHov%", t.accentHover().name()},
        {"%accentLt%", t.accentLight().name()},
        {"%accentPr%", t.accentPressed().name()},
        {"%accent%", t.accent().name()},
        {"%error%", t.statusError().name()},
        {"%warn%", t.statusWarn().name()},
        {"%ok%", t.statusOk().name()},
        {"%sans%", Theme::sansStack()},
        {"%mono%", Theme::monoStack()},
        {"%serif%", Theme::serifStack()},
        // Short font lists in local sheets get the whole stack.
        {"'IBM Plex Mono',monospace", Theme::monoStack()},
        {"'IBM Plex Sans',sans-serif", Theme::sansStack()},
        {"'IBM Plex Serif',serif", Theme::serifStack()},
    };
    // Each pass works on the result of the one before, so no value put in may match a later
    // pattern. None does: the values hold no percent sign, and the stacks use double quotes where
    // the short font lists are matched with single ones. The closing percent sign is part of the
    // token, so "%border%" does not match inside "%border2%". Matching is exact in case and
    // spacing: "'IBM Plex Mono', monospace", with a space after the comma, is left alone.
    for (const auto& [placeholder, value] : fills)
        css.replace(QLatin1String(placeholder), value);
    return css;
}

} // namespace

// Gives the sheet that setMode() and applyToApplication() put on the application. While a
// Theme::PrintScope is alive it would be filled with the paper colours, since the accessors then
// answer from that column. The images it names under ":/ui/" need the resources registered by the
// Theme constructor, which has run by the time there is an object to call this on.
QString Theme::globalStylesheet() const {
    // In the template, order and inheritance decide: type selectors match subclasses too, and of
    // two rules with equal weight the later wins. QComboBox takes the shared input rule and then
    // puts its own padding, sans face and 9pt over it; QTextBrowser, being a QTextEdit, gets the
    // sans face back in the same way. Moving either block above the shared rule would undo that.
    // Rules such as [role="hint"] or [locked="true"] read dynamic properties, and a widget whose
    // property changes after polishing must be polished again for its look to follow.
    return fillPlaceholders(*this, QString::fromUtf8(kTemplate));
}

// Meant for sheets with the same tokens as the application sheet; "%grid%", "%unit%" and "%serif%"
// can be used as well, though the template has no need of them. For instance "color: %muted%;"
// becomes "color: #918c81;" in dark mode and "color: #696251;" in light. Fixed colours and tokens
// can be mixed, as text that matches no pattern passes through.
QString themed(const QString& css) {
    // The colours are fixed in the returned text. On a change of mode recolourStyleSheets() looks
    // for these hex values in the sheets that widgets carry and swaps them, so a sheet already set
    // on a widget is carried over. A string kept elsewhere still holds the old colours and has to
    // be made again from its tokens.
    return fillPlaceholders(Theme::instance(), css);
}

namespace {

// "A", "B", generic: a family list as a CSS font-family value.
QString cssStack(const QStringList& families, const char* generic) {
    // Grows in order of preference. With the families Georgia and Noto Serif and the generic name
    // serif, the result is "Georgia", "Noto Serif", serif. An empty list leaves just the generic
    // name, which is still a valid value.
    QString out;
    // The quotes hold names with spaces together. Nothing is escaped, so a family name must not
    // contain a double quote or a backslash. Because of these quotes, a filled sheet cannot go
    // into a markup attribute that is itself held in double quotes.
    for (const QString& f : families)
        out += QLatin1Char('"') + f + QLatin1String("\", ");
    // The generic name goes in without quotes: it is a CSS keyword, and in quotes it would be read
    // as the name of a font. It also follows the comma left by the last family, so the list never
    // ends in a comma.
    return out + QLatin1String(generic);
}

} // namespace

// In order of preference: a later family stands in where the earlier ones are not installed. The
// short list "'IBM Plex Sans',sans-serif" in fillPlaceholders() is a separate literal, so a new
// leading face here does not change which local sheets are matched, only what they receive.
QStringList Theme::sansFamilies() {
    return {QStringLiteral("IBM Plex Sans"), QStringLiteral("Segoe UI"),
            QStringLiteral("Helvetica Neue"), QStringLiteral("Noto Sans"),
            QStringLiteral("Liberation Sans")};
}

// Read in two ways: monoStack() turns it into CSS text and monoFont() hands it to QFont as a list,
// so a change here reaches both. The families are all fixed-pitch; a proportional one would let
// the digits in inputs, value labels and lists shift as numbers change.
QStringList Theme::monoFamilies() {
    return {QStringLiteral("IBM Plex Mono"), QStringLiteral("Consolas"), QStringLiteral("Menlo"),
            QStringLiteral("Noto Sans Mono"), QStringLiteral("Liberation Mono")};
}

// The application template sets its text in the sans and mono stacks alone. These faces come in
// where a sheet passed to themed() holds "%serif%" or the short list "'IBM Plex Serif',serif".
QStringList Theme::serifFamilies() {
    return {QStringLiteral("IBM Plex Serif"), QStringLiteral("Georgia"),
            QStringLiteral("Noto Serif"), QStringLiteral("Liberation Serif")};
}

// Holds the bare value without a semicolon, so the sheet must supply its own after the token, as
// in "font-family: %sans%;". Like the other stacks it does not depend on the column, so a change
// of mode leaves no font text to swap.
QString Theme::sansStack() {
    return cssStack(sansFamilies(), "sans-serif");
}

QString Theme::monoStack() {
    return cssStack(monoFamilies(), "monospace");
}

QString Theme::serifStack() {
    return cssStack(serifFamilies(), "serif");
}

// Suits text that no style sheet rule reaches, such as text drawn with a QPainter. On a widget
// under the application sheet, the sheet's font rules win over setFont(), so face and size come
// from there instead.
QFont Theme::monoFont(double pointSize) {
    QFont font;
    font.setFamilies(monoFamilies());
    // Plays the part of the generic name at the end of the CSS list: when none of the families is
    // installed, it steers the font matcher towards a fixed-pitch face.
    font.setStyleHint(QFont::Monospace);
    // Takes fractions such as 8.5, the size of the status bar rule, where setPointSize() takes
    // whole points. The size must be above zero: Qt refuses other values with a warning and the
    // font keeps its default size.
    font.setPointSizeF(pointSize);
    return font;
}
