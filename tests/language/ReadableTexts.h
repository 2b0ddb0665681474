#pragma once

// Every text a user can read in the program's windows, and whether one of them is still Czech.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QXmlStreamReader>

namespace velmora::test {

// The mnemonic marks of menus and buttons ("&Ano") are not part of what is read.
inline QString withoutMnemonics(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text.trimmed();
}

// Texts known to be Czech: the program's source texts and the Czech words of Qt's own catalogue, less anything that
// also is an English text of either (names like "Router" or "OK" read the same in both).
class CzechTexts
{
public:
    // programTs: the program's English catalogue; lconvert: Qt's tool that turns Qt's Czech catalogue into text.
    bool load(const QString &programTs, const QString &lconvert, QString *error)
    {
        if (!readTs(programTs, Side::SourceIsCzech, error))
            return false;
        QTemporaryDir dir;
        const QString qtTs = dir.filePath(QStringLiteral("qtbase_cs.ts"));
        QProcess convert;
        convert.start(lconvert, {QStringLiteral("-i"), QStringLiteral("/usr/share/qt6/translations/qtbase_cs.qm"),
                                 QStringLiteral("-o"), qtTs});
        if (!convert.waitForFinished(60000) || convert.exitCode() != 0 ||
            !readTs(qtTs, Side::TranslationIsCzech, error)) {
            if (error && error->isEmpty())
                *error = QStringLiteral("lconvert: ") + QString::fromLocal8Bit(convert.readAllStandardError());
            return false;
        }
        for (const QString &english : std::as_const(m_english))
            m_czech.remove(english);
        return !m_czech.isEmpty();
    }

    // Czech when it holds a letter only Czech uses, or is one of the known Czech texts.
    bool isCzech(const QString &text) const
    {
        static const QString czechLetters = QStringLiteral("ěščřžůťďňĚŠČŘŽŮŤĎŇ");
        const QString plain = withoutMnemonics(text);
        for (const QChar c : plain) {
            if (czechLetters.contains(c))
                return true;
        }
        return m_czech.contains(plain);
    }

private:
    enum class Side { SourceIsCzech, TranslationIsCzech };

    bool readTs(const QString &path, Side side, QString *error)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = path + QStringLiteral(": ") + file.errorString();
            return false;
        }
        QXmlStreamReader xml(&file);
        QString source;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("source")) {
                source = withoutMnemonics(xml.readElementText());
            } else if (xml.name() == QLatin1String("translation")) {
                const QString translation =
                    withoutMnemonics(xml.readElementText(QXmlStreamReader::IncludeChildElements));
                const QString czech = side == Side::SourceIsCzech ? source : translation;
                const QString english = side == Side::SourceIsCzech ? translation : source;
                m_english.insert(english);
                if (czech.size() > 1 && czech != english && !translation.isEmpty())
                    m_czech.insert(czech);
            }
        }
        if (xml.hasError() && error)
            *error = path + QStringLiteral(": ") + xml.errorString();
        return !xml.hasError();
    }

    QSet<QString> m_czech;
    QSet<QString> m_english;
};

// "where: text" for every readable text of a window and all its children: titles, labels, buttons, menus and
// their actions, group boxes, tabs, tooltips, placeholders, list items and table headers.
inline QStringList readableTexts(QWidget *window)
{
    QStringList found;
    const auto add = [&found](const QObject *owner, const char *what, const QString &text) {
        if (!text.trimmed().isEmpty())
            found << QStringLiteral("%1 %2 %3: %4")
                         .arg(QLatin1String(owner->metaObject()->className()), owner->objectName(), QLatin1String(what),
                              text);
    };
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : std::as_const(widgets)) {
        if (w->isWindow())
            add(w, "title", w->windowTitle());
        add(w, "tooltip", w->toolTip());
        for (QAction *action : w->actions()) {
            add(action, "action", action->text());
            add(action, "action tooltip", action->toolTip());
        }
        if (auto *label = qobject_cast<QLabel *>(w))
            add(w, "text", label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(w, "text", button->text());
        if (auto *group = qobject_cast<QGroupBox *>(w))
            add(w, "title", group->title());
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            add(w, "text", edit->text());
            add(w, "placeholder", edit->placeholderText());
        }
        if (auto *edit = qobject_cast<QPlainTextEdit *>(w))
            add(w, "placeholder", edit->placeholderText());
        if (auto *edit = qobject_cast<QTextEdit *>(w))
            add(w, "placeholder", edit->placeholderText());
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
            add(w, "special value", spin->specialValueText());
        if (auto *menu = qobject_cast<QMenu *>(w))
            add(w, "menu title", menu->title());
        if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(w, "tab", tabs->tabText(i));
        }
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            add(w, "placeholder", combo->placeholderText());
            for (int i = 0; i < combo->count(); ++i)
                add(w, "item", combo->itemText(i));
        }
        if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model()) {
            const QAbstractItemModel *model = view->model();
            const QModelIndex root = view->rootIndex();
            for (int column = 0; column < model->columnCount(root); ++column)
                add(w, "header", model->headerData(column, Qt::Horizontal).toString());
            for (int row = 0; row < qMin(model->rowCount(root), 100); ++row) {
                for (int column = 0; column < model->columnCount(root); ++column) {
                    const QModelIndex index = model->index(row, column, root);
                    add(w, "item", model->data(index).toString());
                    add(w, "item tooltip", model->data(index, Qt::ToolTipRole).toString());
                }
            }
        }
    }
    return found;
}

} // namespace velmora::test
