#pragma once

#include "driverrecord.h"

#include <QWizard>

// The guided measurement wizard, run modally by its caller.
class TSWizard : public QWizard {
    Q_OBJECT

public:
    explicit TSWizard(QWidget* parent = nullptr);

signals:
    // Emitted when the wizard is accepted, with the record of its results (not yet stored).
    void recordReady(const DriverRecord& rec);
};
