/*
 * Holds the times and the count of a run of records and turns them into six text labels. Data
 * comes in through setData() or reset(), which change the members only; the labels follow when
 * updateLabels() or clearLabels() is called. A subclass has to call buildLayout() before either of
 * these, since the label pointers start as null.
 */
#include "summarywidgetbase.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>

SummaryWidgetBase::SummaryWidgetBase(QWidget* parent) : QWidget(parent)
{
    mFirst.tv_sec = mFirst.tv_usec = 0;
    mLast.tv_sec = mLast.tv_usec = 0;
}

void SummaryWidgetBase::reset()
{
    // mValue keeps its setting here; only the times and the count are cleared.
    mFirst.tv_sec = mFirst.tv_usec = 0;
    mLast.tv_sec = mLast.tv_usec = 0;
    mCount = 0;
}

void SummaryWidgetBase::setData(const struct timeval* first, const struct timeval* last, unsigned int count)
{
    // An absent time or a count of zero means no records, so old data is dropped rather than kept
    // beside the new.
    if (!first || !last || count == 0) {
        reset();
        return;
    }
    mFirst = *first;
    mLast = *last;
    mCount = count;
}

void SummaryWidgetBase::buildLayout(const QStringList& captions)
{
    // Grid cells for each caption and its value, in the index order that updateLabels() relies on.
    static const struct {
        int captionRow, captionColumn, valueRow, valueColumn;
    } positions[6] = {{0, 0, 0, 1}, {0, 2, 0, 3}, {1, 0, 1, 1}, {2, 0, 2, 1}, {2, 2, 2, 3}, {2, 4, 2, 5}};
    static const char* const names[6] = {"firstTimeLabel", "lastTimeLabel", "elapsedLabel",
                                         "countLabel", "rateLabel", "valueLabel"};
    QGridLayout* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 6; i++) {
        // QStringList::value() gives an empty string past the end, so a short caption list leaves
        // blank captions.
        layout->addWidget(new QLabel(captions.value(i), this), positions[i].captionRow, positions[i].captionColumn);
        mLabels[i] = new QLabel(this);
        mLabels[i]->setObjectName(QLatin1String(names[i]));
        layout->addWidget(mLabels[i], positions[i].valueRow, positions[i].valueColumn);
    }
}

void SummaryWidgetBase::clearLabels()
{
    for (QLabel* label : mLabels)
        label->setText(QString());
}

void SummaryWidgetBase::updateLabels()
{
    const auto timeOfDay = [](const struct timeval& t) {
        return QDateTime::fromSecsSinceEpoch(qint32(t.tv_sec)).time().toString(Qt::TextDate);
    };
    mLabels[0]->setText(timeOfDay(mFirst));
    mLabels[1]->setText(timeOfDay(mLast));
    mLabels[3]->setText(QString::number(mCount));
    // The microsecond difference may be negative and then borrows from the seconds: 10 s 900000 us
    // to 12 s 100000 us gives (2000000 - 800000) / 1000000 = 1.2 s, and 6 records then read as a
    // rate of 5.
    const double elapsed = (double(qint64(mLast.tv_sec) - qint64(mFirst.tv_sec)) * 1000000.0
                            + double(qint64(mLast.tv_usec) - qint64(mFirst.tv_usec))) / 1000000.0;
    mLabels[2]->setText(QString::number(elapsed, 'g', 6));
    // No span, no rate: a quotient by zero would read "inf" or "nan".
    mLabels[4]->setText(elapsed == 0.0 ? QStringLiteral("-") : QString::number(double(mCount) / elapsed, 'g', 6));
    mLabels[5]->setText(mValue == -1 ? QStringLiteral("(unknown)") : QString::number(mValue));
}
