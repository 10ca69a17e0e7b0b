#pragma once

#include "tariff_dialog_model.h"

#include <QDialog>
#include <QList>
#include <QPair>

#include <optional>

class ElidedLabel;
class Prompts;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QVBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QTabBar;

// The tariff dialog: a thin view of TariffDialogModel. Every control is named as the model
// names it (objectName), is set from the model under QSignalBlocker when the model tells its
// change, and forwards what the user does to the model.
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
    QTabBar *buildTabs();
    QWidget *buildScrollArea(QWidget *pane);
    // The rate kinds beside the entry's name.
    QLayout *buildHeading();
    QWidget *buildCharges();
    QLayout *buildChargeButtons();
    QLayout *buildButtons();
    QWidget *buildRateKind();
    QWidget *buildProvider();
    QWidget *buildBudget();
    QWidget *buildTelephone();
    QWidget *buildZoneFrame(int zone);
    QWidget *buildInitialTime();
    QWidget *buildDistribution(TariffField hoursField, const QString &caption);
    QLineEdit *textBox(TariffField field, int index, int maxLength);
    QComboBox *listBox(TariffField field, int index);
    void addFrame(QWidget *frame, TariffFrame kind, int index = 0);
    // Places the frames of the charges for the rate kind's frames, without empty room.
    void arrangeCharges(bool telephone);
    // Every control shows the model; then each follows the part of it that changes.
    void refresh();
    void showTabs();
    void showField(TariffFieldRef field);
    void showText(QLineEdit *box, TariffFieldRef field);
    void showList(QComboBox *box, TariffFieldRef field);
    void showChoices();
    void showFrames();
    void showOvertime();
    void showButtons();
    void applySelections();
    QWidget *widgetFor(TariffFieldRef field) const;
    // The line edit of a text box or of a list's editable text.
    QLineEdit *editorFor(TariffFieldRef field) const;
    // The box selects its whole text when it gets the focus while its field is marked so.
    void selectOnFocus(QWidget *control, TariffFieldRef field);
    void startCalculator();
    void askResetAll();

    TariffDialogModel &model_;
    Prompts &prompts_;
    QTabBar *tabs_ = nullptr;
    ElidedLabel *connectName_ = nullptr;
    QButtonGroup *rateKind_ = nullptr;
    QButtonGroup *staticOverKind_ = nullptr;
    QButtonGroup *noStaticKind_ = nullptr;
    QList<QButtonGroup *> telephoneKind_;
    QList<QPair<TariffFieldRef, QLineEdit *>> textBoxes_;
    QList<QPair<TariffFieldRef, QComboBox *>> listBoxes_;
    QList<QPair<QPair<TariffFrame, int>, QWidget *>> frames_;
    QList<QCheckBox *> fixChecks_;
    QCheckBox *noHoliday_ = nullptr;
    QCheckBox *budgetHangUp_ = nullptr;
    QList<QLabel *> overLabels_;
    QWidget *content_ = nullptr;
    QVBoxLayout *charges_ = nullptr;
    QWidget *provider_ = nullptr;
    QWidget *budget_ = nullptr;
    QWidget *telephone_ = nullptr;
    QWidget *initialTime_ = nullptr;
    std::optional<bool> arrangedForTelephone_;
    QPushButton *ok_ = nullptr;
    QPushButton *apply_ = nullptr;
};
