#pragma once

#include "tariff_dialog_model.h"

#include <QDialog>
#include <QList>
#include <QPair>

class Prompts;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

// The tariff dialog: a thin view of TariffDialogModel. Every control is named as the model
// names it (objectName), is set from the model under QSignalBlocker, and forwards what the
// user does to the model.
class frmSetRate : public QDialog
{
    Q_OBJECT

public:
    // Loads the model (dialog load) and shows its first tab.
    frmSetRate(TariffDialogModel &model, Prompts &prompts, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void build();
    QWidget *buildRateKind();
    QWidget *buildProvider();
    QWidget *buildTelephone();
    QWidget *buildZoneFrame(int zone);
    QWidget *buildInitialTime();
    QWidget *buildDistribution(TariffField hoursField, const QString &caption);
    QLineEdit *textBox(TariffField field, int index, int maxLength);
    QComboBox *listBox(TariffField field, int index);
    void addFrame(QWidget *frame, TariffFrame kind, int index = 0);
    void refresh();
    void applySelections();
    QWidget *widgetFor(TariffFieldRef field) const;
    void startCalculator();

    TariffDialogModel &model_;
    Prompts &prompts_;
    QTabBar *tabs_ = nullptr;
    QLabel *connectName_ = nullptr;
    QButtonGroup *rateKind_ = nullptr;
    QButtonGroup *staticOverKind_ = nullptr;
    QButtonGroup *noStaticKind_ = nullptr;
    QList<QButtonGroup *> telephoneKind_;
    QList<QPair<TariffFieldRef, QLineEdit *>> textBoxes_;
    QList<QPair<TariffFieldRef, QComboBox *>> listBoxes_;
    QList<QPair<QPair<TariffFrame, int>, QWidget *>> frames_;
    QList<QCheckBox *> fixChecks_;
    QCheckBox *noHoliday_ = nullptr;
    QList<QLabel *> overLabels_;
    QWidget *content_ = nullptr;
    QPushButton *ok_ = nullptr;
    QPushButton *apply_ = nullptr;
};
