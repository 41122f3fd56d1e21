#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

// A crash test's child: a program that prints a number on a line of its own after each step it
// finished. Run until it has printed `target` or more, then killed (SIGKILL).
struct KilledChild {
    // The last number whose line was complete when the child died; nothing, with the reason in
    // `error`, when it would not start, stalled or ended by itself.
    static std::optional<qint64> runUntil(
        const QString& program, const QStringList& arguments, qint64 target, QString& error)
    {
        QProcess child;
        child.start(program, arguments);
        if (!child.waitForStarted()) {
            error = child.errorString();
            return std::nullopt;
        }
        QByteArray output;
        qint64 seen = 0;
        while (seen < target) {
            if (!child.waitForReadyRead(20000)) {
                error = QString::fromLocal8Bit(child.readAllStandardError());
                return std::nullopt;
            }
            output += child.readAllStandardOutput();
            const QList<QByteArray> lines = output.trimmed().split('\n');
            seen = lines.isEmpty() ? seen : lines.last().toLongLong();
        }
        child.kill();
        if (!child.waitForFinished(10000) || child.exitStatus() != QProcess::CrashExit) {
            error = QStringLiteral("the child did not die of the kill");
            return std::nullopt;
        }
        output += child.readAllStandardOutput();
        // A step is known to have returned once its line ended.
        const QList<QByteArray> lines = output.left(output.lastIndexOf('\n')).split('\n');
        return lines.last().toLongLong();
    }
};
