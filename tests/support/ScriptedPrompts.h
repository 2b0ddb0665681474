#pragma once

#include "app/UserPrompts.h"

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
    QList<SaveChoice> saveAnswers;       // answers to "Chcete uložit změny?"
    QList<ReplaceChoice> replaceAnswers; // answers to "… byl mezitím změněn jiným programem. Přepsat?"
    QList<bool> saveAsOffers;            // answers to a refused save's offer of "Uložit jako"
    QStringList replaceQuestions;        // the file names asked about
    QStringList offers;                  // the texts of the offers
    int confirmations = 0;
    int saveQuestions = 0;

    void message(QWidget *, const QString &text) override { messages << text; }
    bool confirm(QWidget *, const QString &, const QString &text) override
    {
        ++confirmations;
        questions << text;
        return confirmAnswers.isEmpty() ? false : confirmAnswers.takeFirst();
    }
    // Answered from the same script as confirm(), through it, so a recording override sees these questions too.
    bool confirmDefaultYes(QWidget *parent, const QString &title, const QString &text) override
    {
        return confirm(parent, title, text);
    }
    ReplaceChoice askReplaceChangedFile(QWidget *, const QString &fileName) override
    {
        replaceQuestions << fileName;
        return replaceAnswers.isEmpty() ? ReplaceChoice::Cancel : replaceAnswers.takeFirst();
    }
    bool offerSaveAs(QWidget *, const QString &text) override
    {
        offers << text;
        return saveAsOffers.isEmpty() ? false : saveAsOffers.takeFirst();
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
