#pragma once

#include "prompt.h"

#include "driverrecord.h"

#include <QWidget>

#include <array>

namespace driverranges {
struct HeldValue;
}
class QGroupBox;
class QLabel;
class QPushButton;

// The read-only driver sheet. It has no database: it shows only the records handed to it,
// and keeps just the shown driver's id for its buttons.
class DriverDetailWidget : public QWidget {
    Q_OBJECT

public:
    explicit DriverDetailWidget(QWidget* parent = nullptr);

    // Questions, warnings and file choices go through `prompt`; the standard dialogs when
    // null. The main window hands its own.
    void setPrompt(Prompt* prompt) { m_prompt = prompt ? prompt : &Prompt::standard(); }

    // Id of the shown driver; -1 while none is shown.
    int currentId() const { return m_currentId; }

    // Number of value rows on the sheet.
    static constexpr int kValueRows = 32;

public slots:
    // Shows `asStored` (a record as stored, or already held) with its values held to the
    // entry fields' ranges; a value stored beyond its range is marked with what is stored.
    void loadDriver(const DriverRecord& asStored);
    // Forgets the driver; no action signal is emitted afterwards.
    void clear();

signals:
    void editRequested(int id);
    // Asks the receiver to confirm and delete; the sheet deletes nothing itself.
    void deleteRequested(int id);
    void useRequested(int id);
    void reopenQuickRequested(int id);

private:
    void buildUi();
    void showCrossCheck(const DriverRecord& rec);
    // Appends the stored value to a value shown held (`held` not null), with the range in the
    // tool tip; `scale` and `unit` are the row's. A label `styledPerLoad` gets its look anew
    // on every load; the others lose the mark's look when no longer held.
    void markHeld(QLabel* label, const driverranges::HeldValue* held, double scale,
                  const QString& unit, bool styledPerLoad);

    Prompt* m_prompt = &Prompt::standard();
    QLabel* m_warningBox = nullptr;
    QLabel* m_legend = nullptr;
    QPushButton* m_reopenButton = nullptr;
    QLabel* m_make = nullptr;
    QLabel* m_model = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_measuredBy = nullptr;
    QLabel* m_notes = nullptr;
    QLabel* m_voltage = nullptr;
    QLabel* m_seriesResistor = nullptr;
    QLabel* m_voltageFormat = nullptr;
    QGroupBox* m_setupSection = nullptr;
    // In the order of the sheet's rows, raw readings first.
    std::array<QLabel*, kValueRows> m_values{};
    int m_currentId = -1;
};
