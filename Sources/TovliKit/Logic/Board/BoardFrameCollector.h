#pragma once

#include "BoardFrameKeys.h"

#include <QHash>
#include <QObject>

#include <map>

// Collects the frames that rows, columns, tabs, the strip and the board report during one
// layout pass and keeps what the board needs of them. Each stored value changes, and its
// signal fires, only when the pass's combined value differs from the one delivered before,
// so a layout pass that moves nothing costs the board nothing.
class BoardFrameCollector : public QObject
{
    Q_OBJECT

public:
    explicit BoardFrameCollector(QObject* parent = nullptr);

    // Starts a pass: every key back at its default.
    void beginPass();
    void reportRow(const TaskRowFrame& frame);
    void reportColumn(const ColumnFrame& frame);
    void reportTab(const CategoryTabFrame& frame);
    void reportCategoryStrip(const QRectF& rect);
    void reportBoardSize(const QSizeF& size);
    // Ends the pass and delivers every combined value that changed.
    void endPass();

    // Task id to its row; of two rows with one id the later in view order wins.
    const QHash<QUuid, TaskRowFrame>& rowFrames() const { return m_rowFrames; }
    // Column to its list area; the later report for a bucket wins.
    const std::map<Bucket, QRectF>& columnFrames() const { return m_columnFrames; }
    const QList<CategoryTabFrame>& tabFrames() const { return m_tabFrames; }
    QRectF categoryStripFrame() const { return m_categoryStripFrame; }
    QSizeF boardSize() const { return m_boardSize; }

Q_SIGNALS:
    void rowFramesChanged();
    void columnFramesChanged();
    void tabFramesChanged();
    void categoryStripFrameChanged();
    void boardSizeChanged();

private:
    // This pass.
    TaskRowFramesKey::Value m_rows;
    ColumnFramesKey::Value m_columns;
    CategoryTabFramesKey::Value m_tabs;
    CategoryStripFrameKey::Value m_strip;
    BoardSizeKey::Value m_size;
    // Last delivered.
    TaskRowFramesKey::Value m_deliveredRows;
    ColumnFramesKey::Value m_deliveredColumns;
    // Stored for the board.
    QHash<QUuid, TaskRowFrame> m_rowFrames;
    std::map<Bucket, QRectF> m_columnFrames;
    QList<CategoryTabFrame> m_tabFrames;
    QRectF m_categoryStripFrame;
    QSizeF m_boardSize;
};
