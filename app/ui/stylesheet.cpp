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
    font-family: %SANS%;
    font-size: 10pt;
    color: %TEXT_PRIMARY%;
    background: transparent;
}
QMainWindow, QDialog {
    background: %PAGE_BG%;
}
QStackedWidget > QWidget, QSplitter, QScrollArea, QScrollArea > QWidget > QWidget {
    background: %PAGE_BG%;
}

/* ---- Group boxes: a hairline panel with an accent caption ------------- */
QGroupBox {
    font-family: %SANS%;
    font-size: 10pt;
    font-weight: 600;
    color: %TEXT_PRIMARY%;
    border: 1px solid %BORDER%;
    border-radius: 2px;
    margin-top: 18px;
    padding: 14px 10px 10px 10px;
    background: %PANEL_BG%;
}
QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top left;
    left: 10px;
    padding: 0 8px;
    color: %ACCENT%;
    letter-spacing: 1px;
    text-transform: uppercase;
    font-size: 8.5pt;
    font-family: %SANS%;
    font-weight: 600;
    background: %PAGE_BG%;
}
QGroupBox QLabel, QFormLayout QLabel {
    color: %TEXT_SECONDARY%;
    background: transparent;
}

/* ---- Inputs: flat, square, numbers in the mono face ------------------- */
QDoubleSpinBox, QSpinBox, QLineEdit, QDateEdit, QTextEdit, QComboBox {
    border: 1px solid %BORDER%;
    border-bottom: 1px solid %BORDER_STRONG%;
    border-radius: 0px;
    padding: 4px 8px;
    background: %INPUT_BG%;
    color: %TEXT_PRIMARY%;
    font-family: %MONO%;
    font-size: 9.5pt;
    selection-background-color: %ACCENT%;
    selection-color: %TEXT_ON_ACCENT%;
}
QComboBox {
    font-family: %SANS%;
    font-size: 9pt;
    padding: 4px 4px 4px 8px;
}
QTextBrowser {
    font-family: %SANS%;
    font-size: 10pt;
}
/* Spin boxes are typed into; the arrows only take room. */
QDoubleSpinBox::up-button, QDoubleSpinBox::down-button, QSpinBox::up-button, QSpinBox::down-button {
    width: 0;
    border: none;
}
QDoubleSpinBox:focus, QSpinBox:focus, QLineEdit:focus, QDateEdit:focus, QTextEdit:focus, QComboBox:focus {
    border: 1px solid %BORDER%;
    border-bottom: 2px solid %ACCENT%;
    background: %INPUT_BG_FOCUS%;
    outline: none;
}
QDoubleSpinBox:disabled, QSpinBox:disabled, QLineEdit:disabled, QComboBox:disabled {
    color: %TEXT_DISABLED%;
    background: %SUNKEN_BG%;
    border-bottom: 1px solid %BORDER%;
}
QDoubleSpinBox:read-only, QSpinBox:read-only, QLineEdit:read-only {
    color: %TEXT_MUTED%;
    background: %SUNKEN_BG%;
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
    background: %PANEL_BG%;
    color: %TEXT_PRIMARY%;
    border: 1px solid %BORDER_STRONG%;
    selection-background-color: %ACCENT%;
    selection-color: %TEXT_ON_ACCENT%;
    outline: none;
}

/* ---- Buttons: outlined; the default button is filled with the accent -- */
QPushButton {
    background: transparent;
    color: %TEXT_PRIMARY%;
    border: 1px solid %BORDER_STRONG%;
    border-radius: 0px;
    padding: 6px 18px;
    font-family: %SANS%;
    font-size: 9pt;
    font-weight: 500;
    letter-spacing: 0.5px;
}
QPushButton:hover {
    border-color: %ACCENT%;
    color: %ACCENT_LIGHT%;
}
QPushButton:pressed {
    background: %ACCENT%;
    color: %TEXT_ON_ACCENT%;
}
QPushButton:disabled {
    color: %TEXT_DISABLED%;
    border-color: %BORDER%;
}
QPushButton:default {
    background: %ACCENT%;
    color: %TEXT_ON_ACCENT%;
    border-color: %ACCENT%;
}
QPushButton:default:hover {
    background: %ACCENT_HOVER%;
    border-color: %ACCENT_HOVER%;
}
QPushButton:default:pressed {
    background: %ACCENT_PRESSED%;
    border-color: %ACCENT_PRESSED%;
}

/* ---- Radio buttons and check boxes ------------------------------------ */
QRadioButton, QCheckBox {
    color: %TEXT_SECONDARY%;
    font-family: %SANS%;
    font-size: 9pt;
    spacing: 6px;
    background: transparent;
}
QRadioButton:checked, QCheckBox:checked {
    color: %TEXT_PRIMARY%;
}
QRadioButton:disabled, QCheckBox:disabled {
    color: %TEXT_DISABLED%;
}
QRadioButton::indicator, QCheckBox::indicator {
    width: 11px;
    height: 11px;
    border: 1px solid %TEXT_MUTED%;
    background: %INPUT_BG%;
}
QRadioButton::indicator {
    border-radius: 6px;
}
QRadioButton::indicator:hover, QCheckBox::indicator:hover {
    border-color: %ACCENT%;
}
QRadioButton::indicator:checked {
    border-color: %ACCENT%;
    background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 %ACCENT%, stop:0.55 %ACCENT%, stop:0.65 %INPUT_BG%, stop:1 %INPUT_BG%);
}
QCheckBox::indicator:checked {
    border-color: %ACCENT%;
    background: %ACCENT%;
    image: url(:/ui/check.png);
}
QRadioButton::indicator:disabled, QCheckBox::indicator:disabled {
    border-color: %BORDER_STRONG%;
    background: %SUNKEN_BG%;
}
QRadioButton::indicator:checked:disabled {
    background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 %TEXT_DISABLED%, stop:0.55 %TEXT_DISABLED%, stop:0.65 %SUNKEN_BG%, stop:1 %SUNKEN_BG%);
}

/* ---- Sliders ---------------------------------------------------------- */
QSlider::groove:horizontal {
    height: 3px;
    background: %BORDER_STRONG%;
}
QSlider::sub-page:horizontal {
    background: %ACCENT%;
}
QSlider::handle:horizontal {
    width: 9px;
    margin: -5px 0;
    background: %TEXT_SECONDARY%;
    border: none;
}
QSlider::handle:horizontal:hover {
    background: %ACCENT%;
}
QSlider::handle:horizontal:disabled, QSlider::sub-page:horizontal:disabled {
    background: %TEXT_DISABLED%;
}

/* ---- Tabs: upper-case captions, the current one underlined ------------ */
QTabWidget::pane {
    border: 1px solid %BORDER%;
    background: %PANEL_BG%;
    top: -1px;
}
QTabBar::tab {
    background: %PAGE_BG%;
    color: %TEXT_MUTED%;
    border: none;
    border-bottom: 1px solid %BORDER%;
    padding: 8px 18px;
    font-family: %SANS%;
    font-size: 8.5pt;
    letter-spacing: 1px;
    text-transform: uppercase;
    min-width: 60px;
}
QTabBar::tab:hover {
    color: %TEXT_PRIMARY%;
}
QTabBar::tab:disabled {
    color: %TEXT_DISABLED%;
}
QTabBar::tab:selected {
    color: %TEXT_PRIMARY%;
    background: %PANEL_BG%;
    border-bottom: 2px solid %ACCENT%;
}

/* ---- Splitters -------------------------------------------------------- */
QSplitter::handle {
    background: %PAGE_BG%;
    border: 0;
}
QSplitter::handle:horizontal {
    width: 2px;
}
QSplitter::handle:vertical {
    height: 2px;
}
QSplitter::handle:hover {
    background: %ACCENT%;
}

/* ---- Lists ------------------------------------------------------------ */
QListWidget {
    background: %SUNKEN_BG%;
    border: 1px solid %BORDER%;
    color: %TEXT_PRIMARY%;
    font-family: %MONO%;
    font-size: 9pt;
    padding: 4px;
    outline: 0;
}
QListWidget::item {
    padding: 6px 8px;
    border: none;
}
QListWidget::item:hover {
    background: %INPUT_BG%;
}
QListWidget::item:selected {
    background: %INPUT_BG%;
    color: %ACCENT_LIGHT%;
    border-left: 2px solid %ACCENT%;
}

/* ---- Scroll bars: thin, square, no arrows ----------------------------- */
QScrollBar:vertical, QScrollBar:horizontal {
    background: %PAGE_BG%;
    border: none;
    width: 8px;
    height: 8px;
}
QScrollBar::handle:vertical, QScrollBar::handle:horizontal {
    background: %BORDER_STRONG%;
    border-radius: 0;
    min-height: 28px;
    min-width: 28px;
}
QScrollBar::handle:vertical:hover, QScrollBar::handle:horizontal:hover {
    background: %ACCENT%;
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
    background: %SUNKEN_BG%;
    alternate-background-color: %PANEL_BG%;
    color: %TEXT_PRIMARY%;
    border: 1px solid %BORDER%;
    outline: 0;
    selection-background-color: %ACCENT%;
    selection-color: %TEXT_ON_ACCENT%;
}
QTreeView::item, QListView::item, QColumnView::item {
    padding: 4px 6px;
    border: none;
}
QTreeView::item:hover, QListView::item:hover, QColumnView::item:hover {
    background: %INPUT_BG%;
}
QTreeView::item:selected, QListView::item:selected, QColumnView::item:selected {
    background: %ACCENT%;
    color: %TEXT_ON_ACCENT%;
}
QTreeView::branch {
    background: %SUNKEN_BG%;
}
QTreeView::branch:selected {
    background: %ACCENT%;
}
QTableWidget, QTableView {
    background: %SUNKEN_BG%;
    gridline-color: %BORDER%;
    alternate-background-color: %PANEL_BG%;
    border: 1px solid %BORDER%;
    color: %TEXT_PRIMARY%;
    selection-background-color: %ACCENT%;
    selection-color: %TEXT_ON_ACCENT%;
}
QHeaderView::section {
    background: %PANEL_BG%;
    border: none;
    border-bottom: 1px solid %BORDER%;
    padding: 6px 10px;
    color: %ACCENT%;
    font-family: %SANS%;
    font-size: 8.5pt;
    font-weight: 600;
}
QTableCornerButton::section {
    background: %PANEL_BG%;
    border: none;
    border-bottom: 1px solid %BORDER%;
}
QWizard QLabel {
    color: %TEXT_PRIMARY%;
}

/* ---- Window furniture ------------------------------------------------- */
QStatusBar {
    background: %STATUSBAR_BG%;
    color: %TEXT_MUTED%;
    font-family: %MONO%;
    font-size: 8.5pt;
    border-top: 1px solid %BORDER%;
}
QMenuBar {
    background: %STATUSBAR_BG%;
    color: %TEXT_PRIMARY%;
    border-bottom: 1px solid %BORDER%;
}
QMenuBar::item {
    background: transparent;
    padding: 4px 12px;
}
QMenuBar::item:selected {
    background: %INPUT_BG%;
    color: %ACCENT%;
}
QMenu {
    background: %PANEL_BG%;
    color: %TEXT_PRIMARY%;
    border: 1px solid %BORDER_STRONG%;
}
QMenu::item:selected {
    background: %INPUT_BG%;
    color: %ACCENT%;
}
QToolTip {
    background: %INPUT_BG%;
    color: %TEXT_PRIMARY%;
    border: 1px solid %ACCENT%;
    padding: 4px 8px;
    font-family: %MONO%;
    font-size: 9pt;
}

/* ---- Enclosure page panels -------------------------------------------- */
QWidget#encLeftPanel {
    background: %PAGE_BG%;
}
QWidget#encChambersPanel {
    background: %PAGE_BG%;
    border-top: 1px solid %BORDER%;
}
QWidget#encParamPanel {
    background: %PAGE_BG%;
    border-top: 1px solid %BORDER%;
}
QTabBar#encPlotTabs::tab, QTabWidget#encParamTabs QTabBar::tab {
    border-bottom: 2px solid transparent;
}
QTabBar#encPlotTabs::tab:selected, QTabWidget#encParamTabs QTabBar::tab:selected {
    border-bottom: 2px solid %ACCENT%;
}
QTabWidget#encParamTabs::pane {
    border: none;
    border-top: 1px solid %BORDER%;
    background: %PAGE_BG%;
}

/* ---- Driver table ----------------------------------------------------- */
QTableWidget#driverTable {
    border: 1px solid %BORDER%;
    border-radius: 4px;
    background: %PANEL_BG%;
}
QTableWidget#driverTable::item {
    padding: 4px 8px;
    color: %TEXT_PRIMARY%;
    background: %PANEL_BG%;
}
QTableWidget#driverTable::item:selected {
    background: %ACCENT_HOVER%;
    color: %TEXT_ON_ACCENT%;
}

/* ---- Label roles: a label says what it is, the sheet decides its look - */
QLabel[role="section"] {
    color: %ACCENT%;
    font-family: %SANS%;
    font-size: 8pt;
    font-weight: 600;
    letter-spacing: 1.5px;
}
QLabel[role="column"] {
    color: %TEXT_PRIMARY%;
    font-family: %SANS%;
    font-size: 9pt;
    font-weight: 600;
}
QLabel[role="field"], QLabel#FormCaption {
    color: %TEXT_SECONDARY%;
    font-family: %SANS%;
    font-size: 9pt;
}
QLabel[role="field"]:disabled {
    color: %TEXT_DISABLED%;
}
QLabel[role="value"] {
    color: %TEXT_PRIMARY%;
    font-family: %MONO%;
    font-size: 10pt;
}
QLabel[role="key"] {
    color: %ACCENT_LIGHT%;
    font-family: %MONO%;
    font-size: 12.5pt;
}
QLabel[role="unit"] {
    color: %TEXT_MUTED%;
    font-family: %SANS%;
    font-size: 9pt;
}
QLabel[role="hint"] {
    color: %TEXT_MUTED%;
    font-family: %SANS%;
    font-size: 8.5pt;
}
QLabel[role="error"] {
    color: %STATUS_ERROR%;
    font-family: %SANS%;
    font-size: 8.5pt;
}
QLabel[role="warn"] {
    color: %STATUS_WARN%;
    font-family: %SANS%;
    font-size: 8.5pt;
}
QLabel[role="ok"] {
    color: %STATUS_OK%;
    font-family: %SANS%;
    font-size: 8.5pt;
}

/* ---- Button roles ----------------------------------------------------- */
QPushButton[role="quiet"] {
    padding: 3px 10px;
    font-size: 8.5pt;
    letter-spacing: 0px;
    border-color: %BORDER_STRONG%;
}
QPushButton[role="quiet"]:hover {
    border-color: %ACCENT%;
}
QPushButton[role="quiet"]:checked {
    border-color: %ACCENT%;
    color: %ACCENT_LIGHT%;
    background: %INPUT_BG%;
}
QPushButton[role="quiet"]:disabled {
    border-color: %BORDER%;
}
QPushButton[role="suggestion"] {
    background: %PANEL_BG%;
    border: 1px solid %BORDER%;
    padding: 0;
    text-align: left;
}
QPushButton[role="suggestion"]:hover {
    border-color: %ACCENT%;
    background: %INPUT_BG%;
}
QPushButton[role="suggestion"]:pressed {
    background: %INPUT_BG_FOCUS%;
}
QPushButton[role="suggestion"][applied="true"] {
    border-color: %ACCENT_PRESSED%;
}

/* A value taken from the database reads like text, not like an input. */
QDoubleSpinBox[locked="true"] {
    color: %TEXT_PRIMARY%;
    background: transparent;
    border: 1px solid transparent;
    border-bottom: 1px solid %BORDER%;
}
QListWidget#encModelList {
    padding: 0;
}
)css";

} // namespace

QString Theme::globalStylesheet() const {
    // Longer names before their prefixes: "%INPUT_BG_FOCUS%" before "%INPUT_BG%".
    const std::pair<const char*, QString> fills[] = {
        {"%SANS%", sansStack()},
        {"%MONO%", monoStack()},
        {"%SERIF%", serifStack()},
        {"%PAGE_BG%", pageBg().name()},
        {"%PANEL_BG%", panelBg().name()},
        {"%SUNKEN_BG%", sunkenBg().name()},
        {"%INPUT_BG_FOCUS%", inputBgFocus().name()},
        {"%INPUT_BG%", inputBg().name()},
        {"%STATUSBAR_BG%", statusBarBg().name()},
        {"%BORDER_STRONG%", borderStrong().name()},
        {"%BORDER%", border().name()},
        {"%TEXT_PRIMARY%", textPrimary().name()},
        {"%TEXT_SECONDARY%", textSecondary().name()},
        {"%TEXT_DISABLED%", textDisabled().name()},
        {"%TEXT_MUTED%", textMuted().name()},
        {"%TEXT_UNIT%", textUnit().name()},
        {"%TEXT_ON_ACCENT%", textOnAccent().name()},
        {"%STATUS_ERROR%", statusError().name()},
        {"%STATUS_WARN%", statusWarn().name()},
        {"%STATUS_OK%", statusOk().name()},
        {"%ACCENT_PRESSED%", accentPressed().name()},
        {"%ACCENT_HOVER%", accentHover().name()},
        {"%ACCENT_LIGHT%", accentLight().name()},
        {"%ACCENT%", accent().name()},
    };
    QString css = QString::fromUtf8(kTemplate);
    for (const auto& [placeholder, value] : fills)
        css.replace(QLatin1String(placeholder), value);
    return css;
}

QString themed(const QString& css) {
    const Theme& t = Theme::instance();
    // "%border2%" and "%text2%" come before "%border%" and "%text%" so they are never split.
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
    QString out = css;
    for (const auto& [placeholder, value] : fills)
        out.replace(QLatin1String(placeholder), value);
    return out;
}

QString Theme::sansStack() {
    return QStringLiteral(
        R"("IBM Plex Sans", "Segoe UI", "Helvetica Neue", "Noto Sans", "Liberation Sans", sans-serif)");
}

QString Theme::monoStack() {
    return QStringLiteral(
        R"("IBM Plex Mono", "Consolas", "Menlo", "Noto Sans Mono", "Liberation Mono", monospace)");
}

QString Theme::serifStack() {
    return QStringLiteral(
        R"("IBM Plex Serif", "Georgia", "Noto Serif", "Liberation Serif", serif)");
}

QFont Theme::monoFont(double pointSize) {
    QFont font;
    font.setFamilies({QStringLiteral("IBM Plex Mono"), QStringLiteral("Consolas"),
                      QStringLiteral("Menlo"), QStringLiteral("Noto Sans Mono"),
                      QStringLiteral("Liberation Mono")});
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(pointSize);
    return font;
}
