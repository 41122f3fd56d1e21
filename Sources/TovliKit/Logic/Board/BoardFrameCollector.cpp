/*
 * Gathers one layout pass's frames into scratch values and compares them with the last delivered
 * ones at the end. A pass runs beginPass(), then the reports in view order, then endPass(); the
 * getters keep showing the previous pass until that last call. Rows and columns are compared as
 * reported lists and stored as lookups, while tabs, strip and size are stored as reported.
 */
#include "BoardFrameCollector.h"

BoardFrameCollector::BoardFrameCollector(QObject* parent)
    : QObject(parent)
    , m_strip(CategoryStripFrameKey::defaultValue())
    , m_size(BoardSizeKey::defaultValue())
    , m_categoryStripFrame(CategoryStripFrameKey::defaultValue())
    , m_boardSize(BoardSizeKey::defaultValue())
{ }

void BoardFrameCollector::beginPass()
{
    m_rows = TaskRowFramesKey::defaultValue();
    m_columns = ColumnFramesKey::defaultValue();
    m_tabs = CategoryTabFramesKey::defaultValue();
    m_strip = CategoryStripFrameKey::defaultValue();
    m_size = BoardSizeKey::defaultValue();
}

void BoardFrameCollector::reportRow(const TaskRowFrame& frame)
{
    TaskRowFramesKey::reduce(m_rows, { frame });
}

void BoardFrameCollector::reportColumn(const ColumnFrame& frame)
{
    ColumnFramesKey::reduce(m_columns, { frame });
}

void BoardFrameCollector::reportTab(const CategoryTabFrame& frame)
{
    CategoryTabFramesKey::reduce(m_tabs, { frame });
}

void BoardFrameCollector::reportCategoryStrip(const QRectF& rect)
{
    // A zero rectangle leaves m_strip alone; with no other report in the pass, endPass() delivers
    // the default.
    CategoryStripFrameKey::reduce(m_strip, rect);
}

void BoardFrameCollector::reportBoardSize(const QSizeF& size)
{
    BoardSizeKey::reduce(m_size, size);
}

void BoardFrameCollector::endPass()
{
    // Compares the lists, not the lookups, so order counts: rows A, B followed by B, A signal a
    // change although the hash holds the same entries.
    const bool rowsChanged = m_rows != m_deliveredRows;
    if (rowsChanged) {
        m_deliveredRows = m_rows;
        // Rebuilt from empty, or rows that left the board would stay findable.
        m_rowFrames.clear();
        for (const TaskRowFrame& frame : std::as_const(m_rows))
            m_rowFrames.insert(frame.id, frame);
    }
    const bool columnsChanged = m_columns != m_deliveredColumns;
    if (columnsChanged) {
        m_deliveredColumns = m_columns;
        m_columnFrames.clear();
        for (const ColumnFrame& frame : std::as_const(m_columns))
            m_columnFrames[frame.bucket] = frame.rect;
    }
    const bool tabsChanged = m_tabs != m_tabFrames;
    if (tabsChanged)
        m_tabFrames = m_tabs;
    const bool stripChanged = m_strip != m_categoryStripFrame;
    if (stripChanged)
        m_categoryStripFrame = m_strip;
    const bool sizeChanged = m_size != m_boardSize;
    if (sizeChanged)
        m_boardSize = m_size;

    // Signals after every value is stored, so a listener sees one consistent set of frames.
    if (rowsChanged)
        Q_EMIT rowFramesChanged();
    if (columnsChanged)
        Q_EMIT columnFramesChanged();
    if (tabsChanged)
        Q_EMIT tabFramesChanged();
    if (stripChanged)
        Q_EMIT categoryStripFrameChanged();
    if (sizeChanged)
        Q_EMIT boardSizeChanged();
}
