#pragma once

#include <QString>

class QDialog;
class QWidget;

// The About dialog: About, What's new, Formulas and Shortcuts tabs.
namespace about {

// The date of the first release whose version equals `version`, or an empty text.
QString releaseDate(const QString& version);

QString aboutHtml(const QString& version, const QString& date); // no date part when empty
QString formulasHtml();
QString shortcutsHtml();

// A new dialog (the caller runs and releases it); the What's new tab is current when asked.
QDialog* createDialog(QWidget* parent, const QString& version, bool whatsNew);

} // namespace about
