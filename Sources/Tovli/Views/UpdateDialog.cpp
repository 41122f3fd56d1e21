/*
 * Turns the result of an update check into a message box and shows it without blocking. make()
 * picks the icon, texts and buttons by outcome, and present() keeps track of the box on screen so
 * that a newer result closes it first.
 */
#include "UpdateDialog.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace UpdateDialog {

QMessageBox* make(const UpdateCheckResult& result, const QString& installedVersion, QWidget* parent)
{
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(title);
    // Feed texts are shown as they are, never as markup.
    box->setTextFormat(Qt::PlainText);
    // Room for a version and a reason on one line each.
    box->setStyleSheet(
        QStringLiteral("#qt_msgbox_label, #qt_msgbox_informativelabel { min-width: 240px; }"));
    switch (result.outcome) {
    case UpdateCheckResult::Outcome::found: {
        box->setIcon(QMessageBox::Information);
        box->setText(QStringLiteral("发现新版本 Tovli ") + result.version);
        box->setInformativeText(QStringLiteral("当前版本 ") + installedVersion);
        // A missing page or one that is not https leaves a plain notice with a single button.
        if (result.page && result.page->scheme() == QLatin1String("https")) {
            QPushButton* open = box->addButton(openPageLabel, QMessageBox::AcceptRole);
            // Copied because the click comes after this function has returned, when `result` may
            // be gone.
            const QUrl page = *result.page;
            QObject::connect(
                open, &QPushButton::clicked, box, [page] { QDesktopServices::openUrl(page); });
            // Escape and the close button act through this reject-role button. With two
            // accept-role buttons Qt would find no escape button and ignore both.
            box->addButton(QStringLiteral("稍后"), QMessageBox::RejectRole);
            box->setDefaultButton(open);
        } else {
            box->addButton(QStringLiteral("好"), QMessageBox::AcceptRole);
        }
        break;
    }
    case UpdateCheckResult::Outcome::none:
        box->setIcon(QMessageBox::Information);
        box->setText(QStringLiteral("Tovli 已是最新版本"));
        box->setInformativeText(QStringLiteral("当前版本 ") + installedVersion);
        box->addButton(QStringLiteral("好"), QMessageBox::AcceptRole);
        break;
    case UpdateCheckResult::Outcome::aborted:
        box->setIcon(QMessageBox::Warning);
        box->setText(QStringLiteral("无法检查更新"));
        box->setInformativeText(result.reason);
        box->addButton(QStringLiteral("好"), QMessageBox::AcceptRole);
        break;
    }
    return box;
}

void present(const UpdateCheckResult& result, const QString& installedVersion)
{
    // The box deletes itself once closed, and QPointer then turns null, so a box the user has
    // dismissed is not touched here.
    static QPointer<QMessageBox> shown;
    if (shown)
        shown->close();
    shown = make(result, installedVersion);
    shown->show();
    shown->raise();
    shown->activateWindow();
}

} // namespace UpdateDialog
