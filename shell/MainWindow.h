#pragma once

#include <QMainWindow>

namespace velmora {

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(const QString &programDir, QWidget *parent = nullptr);
};

} // namespace velmora
