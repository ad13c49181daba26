#pragma once
// The scroll area that carries an order widget: the widget takes the
// area's width, so only a vertical bar ever shows.
#include <QScrollArea>

class VnScrollView : public QScrollArea
{
public:
    explicit VnScrollView(QWidget* parent = nullptr);
    ~VnScrollView() override;
};
