#pragma once

#include "shell/UserPrompts.h"

#include <QList>
#include <QStringList>

namespace velmora::test {

// Answers the main window's questions from a script and records every message, so a test never waits on a dialog.
// Unscripted questions are answered "Ne" and unscripted file dialogs are cancelled.
class ScriptedPrompts : public UserPrompts
{
public:
    QStringList messages;
    QStringList questions; // the text of every confirmation asked
    QList<bool> confirmAnswers;
    QStringList openNames;
    QStringList saveNames;
    QList<SaveChoice> saveAnswers; // answers to "Chcete uložit změny?"
    int confirmations = 0;
    int saveQuestions = 0;

    void message(QWidget *, const QString &text) override { messages << text; }
    bool confirm(QWidget *, const QString &, const QString &text) override
    {
        ++confirmations;
        questions << text;
        return confirmAnswers.isEmpty() ? false : confirmAnswers.takeFirst();
    }
    SaveChoice askSaveChanges(QWidget *) override
    {
        ++saveQuestions;
        return saveAnswers.isEmpty() ? SaveChoice::Discard : saveAnswers.takeFirst();
    }
    QString openFileName(QWidget *, const QString &) override
    {
        return openNames.isEmpty() ? QString() : openNames.takeFirst();
    }
    QString saveFileName(QWidget *, const QString &) override
    {
        return saveNames.isEmpty() ? QString() : saveNames.takeFirst();
    }
};

} // namespace velmora::test
