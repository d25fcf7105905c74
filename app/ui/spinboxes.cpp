#include "spinboxes.h"

namespace {

// Every occurrence of the separator the locale does not use becomes the one it does.
void unifySeparator(QString& text, const QLocale& locale) {
    const QString dp = locale.decimalPoint();
    const QString other = dp == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
    text.replace(other, dp, Qt::CaseSensitive);
}

} // namespace

QValidator::State FlexibleDoubleSpinBox::validate(QString& text, int& pos) const {
    unifySeparator(text, locale());
    return QDoubleSpinBox::validate(text, pos);
}

double FlexibleDoubleSpinBox::valueFromText(const QString& text) const {
    QString copy = text;
    unifySeparator(copy, locale());
    return QDoubleSpinBox::valueFromText(copy);
}

void NoScrollSpinBox::wheelEvent(QWheelEvent* e) {
    e->ignore();
}
