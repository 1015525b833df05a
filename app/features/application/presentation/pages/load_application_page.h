#pragma once

#include <QWidget>

// The page of route "/": a loading indicator while the start-up sequence runs. After its first
// frame it registers the fonts and the localised texts (once per process) and then starts the sequence.
class LoadApplicationPage : public QWidget {
    Q_OBJECT
public:
    explicit LoadApplicationPage(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool started_ = false;
};
