#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace velmora {

class MapTables;

// "IP nebo jméno": finds elements whose host name or IP address contains the typed text and reports the one
// the user picks, so the canvas can select it.
class SearchDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SearchDialog(MapTables *tables, QWidget *parent = nullptr);

    // Empties the result list and the last pick, keeps the search text and shows the window modally
    // without blocking.
    void start();
    // Jmeno of the element picked last time; empty when nothing was picked.
    QString foundName() const { return m_foundName; }

Q_SIGNALS:
    // "Vybraný označit" with a checked item: the element to select.
    void elementPicked(const QString &jmeno);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();
    void search();
    void itemClicked(QListWidgetItem *item);
    void itemChanged(QListWidgetItem *item);
    void pick();

    MapTables *m_tables;
    QString m_foundName;
    QLineEdit *m_searchEdit = nullptr;
    QListWidget *m_results = nullptr;
    QPushButton *m_searchButton = nullptr;
    QLabel *m_heading = nullptr;
    QPushButton *m_pickButton = nullptr;
    bool m_checking = false;
};

} // namespace velmora
