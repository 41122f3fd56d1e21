#pragma once

#include "Calendar.h"
#include "CreateTaskBarModel.h"
#include "ListPickerView.h"
#include "TaskSuggestionController.h"

#include <QWidget>

#include <memory>

class AIConfig;
class AnalyzingPill;
class AnchoredPopover;
class GenerativeClient;
class GrowingTextView;
class KeyCheckPill;
class KeyboardListMenu;
class PanelChip;
class QBoxLayout;
class QGraphicsOpacityEffect;
class QVariantAnimation;
class QShortcut;
class ScheduleChip;
class SuggestionPanel;

// The quick-entry bar: one growing line with a schedule chip and a list chip beside it (below
// it once the text wraps), and above it the organiser's suggestion card or the analysing pill.
// Return creates the task from the typed line through `onCreate`; Ctrl+Return accepts a shown
// suggestion through `onCreateEnhanced`. It never touches the store, posts nothing and plays no
// sound: the host creates the task. The state and rules live in CreateTaskBarModel; this widget
// renders them and forwards keys and clicks.
class CreateTaskBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxWidth = 405;

    // `config` and `client` are not owned; the bar's own suggestion controller uses them.
    // `calendar` gives the user's calendar as it is at each use.
    CreateTaskBar(AIConfig* config, GenerativeClient* client, QWidget* parent,
        std::unique_ptr<TaskSuggestionController::PauseTimer> timer = nullptr,
        TaskSuggestionController::CalendarSource calendar = &Calendar::current);
    // Over the process's settings and client.
    explicit CreateTaskBar(QWidget* parent = nullptr);
    ~CreateTaskBar() override;

    // --- The seam with the host.
    void setCategories(const QList<TaskCategory*>& categories);
    void setDefaultListId(const std::optional<QUuid>& id);
    void setOnCreate(CreateTaskBarModel::CreateHandler handler);
    void setOnCreateEnhanced(CreateTaskBarModel::CreateEnhancedHandler handler);

    CreateTaskBarModel* model() const { return m_model; }
    TaskSuggestionController* controller() const { return m_ai; }

    // --- For tests and pictures.
    GrowingTextView* field() const { return m_field; }
    QWidget* barSurface() const { return m_surface; }
    ScheduleChip* scheduleChip() const { return m_scheduleChip; }
    PanelChip* listChip() const { return m_listChip; }
    QWidget* chipsRow() const { return m_chips; }
    QWidget* shortcutHint() const { return m_hint; }
    SuggestionPanel* suggestionPanel() const { return m_panel; }
    AnalyzingPill* analyzingPill() const { return m_pill; }
    KeyCheckPill* keyCheckPill() const { return m_keyCheck; }
    AnchoredPopover* schedulePopover() const { return m_schedulePopover; }
    AnchoredPopover* listPopover() const { return m_listPopover; }
    KeyboardListMenu* listMenu() const;
    QShortcut* submitShortcut() const { return m_submit; }
    QShortcut* focusShortcut() const { return m_focusShortcut; }

    // The measurements the layout follows.
    bool isMultiline() const { return m_isMultiline; }
    qreal singleLineHeight() const { return m_singleLineHeight; }
    qreal contentTextHeight() const { return m_contentTextHeight; }
    qreal measuringWidth() const;
    int fieldDisplayHeight() const;
    // The card or pill is still springing into place.
    bool isAccessoryAnimating() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void refreshAccessory();
    void refreshShortcuts();
    void syncPopovers();
    void showSchedulePopover();
    void showListPopover();
    QList<ListPickerView::Row> listRows() const;
    void remeasure();
    void applyArrangement();
    QColor listColour(const std::optional<QUuid>& id) const;
    QWidget* shownAccessory() const;
    void setAppearProgress(qreal progress);

    TaskSuggestionController* m_ai;
    CreateTaskBarModel* m_model;
    QWidget* m_accessory;
    SuggestionPanel* m_panel = nullptr;
    qint64 m_panelToken = -1;
    AnalyzingPill* m_pill;
    KeyCheckPill* m_keyCheck;
    QWidget* m_surface;
    QBoxLayout* m_arrangement;
    GrowingTextView* m_field;
    QWidget* m_rightSlot;
    QBoxLayout* m_rightLayout;
    QWidget* m_chips;
    ScheduleChip* m_scheduleChip;
    PanelChip* m_listChip;
    QWidget* m_hint;
    AnchoredPopover* m_schedulePopover;
    AnchoredPopover* m_listPopover;
    QShortcut* m_submit;
    QShortcut* m_focusShortcut;
    QShortcut* m_pickerShortcut;
    qreal m_singleLineHeight = 0;
    qreal m_contentTextHeight = 0;
    bool m_isMultiline = false;
    bool m_refreshing = false;
    // The accessory's entrance: a fade, and for the card a rise from the bar.
    QGraphicsOpacityEffect* m_accessoryOpacity;
    QVariantAnimation* m_appear;
    QWidget* m_lastShown = nullptr;
    qreal m_appearProgress = 1;
};
