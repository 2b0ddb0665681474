#pragma once

#include <QString>

class QWidget;

namespace velmora {

// The modal questions and file choices of the main window, kept behind one seam so tests can answer them.
class UserPrompts
{
public:
    enum class SaveChoice { Save, Discard, Cancel };
    enum class ReplaceChoice { Replace, SaveAs, Cancel };

    virtual ~UserPrompts() = default;

    virtual void message(QWidget *parent, const QString &text);
    // A confirmation with the buttons "Ano" and "Ne"; "Ne" is the default. True for "Ano".
    virtual bool confirm(QWidget *parent, const QString &title, const QString &text);
    // As confirm(), but "Ano" is the default: for questions where a reflexive Enter must not throw work away.
    virtual bool confirmDefaultYes(QWidget *parent, const QString &title, const QString &text);
    // "Chcete uložit změny?" titled "Uložit", with "Ano" (the default), "Ne" and "Zrušit"; Escape is "Zrušit".
    virtual SaveChoice askSaveChanges(QWidget *parent);
    // "Soubor … byl mezitím změněn jiným programem. Přepsat?" titled "Uložit", with "Ano", "Ne" (the default and
    // Escape) and "Uložit jako".
    virtual ReplaceChoice askReplaceChangedFile(QWidget *parent, const QString &fileName);
    // Says why the map cannot be saved where it belongs and offers "Uložit jako" (the default) or "Zrušit"
    // (Escape). True for "Uložit jako".
    virtual bool offerSaveAs(QWidget *parent, const QString &text);
    // Empty when the dialog was cancelled. Both dialogs open in the folder last used in this run; a name typed for
    // saving without an extension gets the extension of the chosen file type.
    virtual QString openFileName(QWidget *parent, const QString &filter);
    virtual QString saveFileName(QWidget *parent, const QString &filter);
};

} // namespace velmora
