/*
 * Asks the user through Qt's message boxes and file dialogs and turns the outcome into plain
 * return values. Each call blocks until its dialog is closed. A cancelled file choice comes back
 * as an empty string, which callers have to tell from a name.
 */
#include "StandardDialogs.h"

#include "Application.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

const QString FileFilters = QStringLiteral("Системы (*.tsv *.txt *.csv);;Все файлы (*)");

QString BoxCaption()
{
    // Application can be null; the caption then falls back on the name Qt holds.
    return Application ? Application->title() : QCoreApplication::applicationName();
}

} // namespace

SystemDialogs::CloseAnswer StandardDialogs::askSaveBeforeClose(QWidget *parent)
{
    QMessageBox box(QMessageBox::Question, BoxCaption(), QStringLiteral("Сохранить систему перед выходом?"),
                    QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *save = box.addButton(QStringLiteral("&Сохранить"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QStringLiteral("&Не сохранять"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("&Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    CopyBoxOnCtrlC(box);
    ShareButtonIcons(box);
    box.exec();
    if (box.clickedButton() == save)
        return CloseAnswer::Save;
    if (box.clickedButton() == discard)
        return CloseAnswer::Discard;
    // Escape and the box's close button press Cancel through setEscapeButton, so only an explicit
    // choice saves or discards.
    return CloseAnswer::Cancel;
}

QString StandardDialogs::saveFileName(QWidget *parent, const QString &suggested)
{
    QFileDialog dialog(parent, QStringLiteral("Сохранить систему"), suggested, FileFilters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without a suffix gets this one: system becomes system.tsv.
    dialog.setDefaultSuffix(QStringLiteral("tsv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString StandardDialogs::openFileName(QWidget *parent, const QString &directory)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Открыть систему"), directory, FileFilters);
}

void StandardDialogs::showProblem(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, BoxCaption(), text, QMessageBox::Ok, parent);
    // Left to itself, Qt guesses whether a text is rich and would render any tags in it.
    box.setTextFormat(Qt::PlainText);
    CopyBoxOnCtrlC(box);
    ShareButtonIcons(box);
    box.exec();
}
