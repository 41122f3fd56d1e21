#pragma once

#include "CloudSyncStatus.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class BusySpinner;
class CloudSyncMonitor;
class QLabel;

// The sync state as a settings section: the header "iCloud 同步", one row with the state's
// icon, title, optional detail and a spinner while a sync runs, and a footer that says what
// sync does. It follows the monitor's changes and, while shown, renews the relative time of
// the last sync once a minute. It only reads the monitor, which must outlive it or be
// deleted first (the section then keeps what it showed last).
class CloudSyncStatusSection : public QWidget
{
    Q_OBJECT

public:
    static constexpr int defaultRefreshIntervalMs = 60'000;

    explicit CloudSyncStatusSection(CloudSyncMonitor& monitor, QWidget* parent = nullptr);
    // With another interval for the relative time's renewal.
    CloudSyncStatusSection(CloudSyncMonitor& monitor, int refreshIntervalMs, QWidget* parent);

    // What the section shows now.
    const CloudSyncStatus& status() const { return m_status; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void applyColours();
    QRect rowBox() const;

    QPointer<CloudSyncMonitor> m_monitor;
    CloudSyncStatus m_status;
    QLabel* m_header;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_detail;
    BusySpinner* m_spinner;
    QLabel* m_footer;
    QWidget* m_row;
    QTimer m_refreshTimer;
};
