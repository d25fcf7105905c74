#pragma once

#include "cabingain.h"

#include <QDialog>
#include <QList>
#include <QString>

class FlexibleDoubleSpinBox;
class Prompt;
class QLabel;
class QLineEdit;
class QListWidget;

// A named cabin environment: a listening space's low-frequency gain curve.
struct NamedCabinEnv {
    QString name;
    double f0 = 30;  // Hz
    double Q = 3;    //
    double gain = 6; // dB relative to the 150–400 Hz midband

    cabingain::CabinEnv env() const { return {f0, Q, gain}; }
};

// The environments kept under "cabin/envs" in the settings store, in stored order; unreadable
// data reads as none, entries without a name are dropped, and f0, Q and gain are held to the
// ranges of the manager's fields.
QList<NamedCabinEnv> loadCabinEnvs();
void saveCabinEnvs(const QList<NamedCabinEnv>& envs);
// The chosen environment's name under "cabin/active"; empty for none.
QString activeCabinName();
void setActiveCabinName(const QString& name);
// The environment of that exact name (the last of several), or null.
const NamedCabinEnv* findCabinEnv(const QList<NamedCabinEnv>& envs, const QString& name);
// "name  —  f0 30.0 Hz · Q 3.00 · gain +6.0 dB"
QString cabinEnvLine(const NamedCabinEnv& env);

// The "Cabin environments" dialog: lists, edits and fits the stored environments. Every
// change is stored at once. File choices go through `prompt`.
class CabinManagerDialog : public QDialog {
    Q_OBJECT

public:
    CabinManagerDialog(Prompt& prompt, QWidget* parent = nullptr);

private:
    void refillList();
    void onRowChanged(int row);
    void onImportAndFit();
    void onAddOrUpdate();
    void onDeleteSelected();

    Prompt& m_prompt;
    QList<NamedCabinEnv> m_envs;
    QListWidget* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    FlexibleDoubleSpinBox* m_f0 = nullptr;
    FlexibleDoubleSpinBox* m_q = nullptr;
    FlexibleDoubleSpinBox* m_gain = nullptr;
    QLabel* m_note = nullptr;
};
