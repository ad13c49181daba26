#pragma once
// The common half of the two summaries under the profiling dialog's lists:
// first and last record time, the span, the count, the rate and one further
// value (-1 for none).
#include <QWidget>

#include <sys/time.h>

class QGridLayout;
class QLabel;

class SummaryWidgetBase : public QWidget
{
    Q_OBJECT
public:
    explicit SummaryWidgetBase(QWidget* parent);

    virtual void reset();
    void setData(const struct timeval* first, const struct timeval* last, unsigned int count);

    void setValue(int value) { mValue = value; }
    int value() const { return mValue; }
    unsigned int count() const { return mCount; }

    void updateLabels();

protected:
    // Lays out the captions (first, last, elapsed, count, rate, value) and
    // the six value labels.
    void buildLayout(const QStringList& captions);
    void clearLabels();

    struct timeval mFirst;
    struct timeval mLast;
    unsigned int mCount = 0;
    int mValue = -1;
    QLabel* mLabels[6] = {};
};
