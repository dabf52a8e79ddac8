#pragma once

#include "SystemDialogs.h"

// The questions as message boxes and the file choices as the platform's file dialogs.
class StandardDialogs : public SystemDialogs {
public:
    CloseAnswer askSaveBeforeClose(QWidget *parent) override;
    QString saveFileName(QWidget *parent, const QString &suggested) override;
    QString openFileName(QWidget *parent, const QString &directory) override;
    void showProblem(QWidget *parent, const QString &text) override;
};
