#pragma once

// Reading a written PDF back with poppler's command-line tools.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace reportpdf {

// The tool's standard output, or an empty text when it could not run or failed.
inline QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Info {
    int pages = 0;
    double widthPt = 0;
    double heightPt = 0;
    QString title;
    QString creator;
};

inline Info info(const QString& path) {
    const QString text = run(QStringLiteral("pdfinfo"), {path});
    Info out;
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(text);
    if (pages.hasMatch()) out.pages = pages.captured(1).toInt();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                           QRegularExpression::MultilineOption)
            .match(text);
    if (size.hasMatch()) {
        out.widthPt = size.captured(1).toDouble();
        out.heightPt = size.captured(2).toDouble();
    }
    const auto field = [&text](const char* name) {
        return QRegularExpression(QStringLiteral("^%1:[ \\t]+(.*)$").arg(QLatin1String(name)),
                                  QRegularExpression::MultilineOption)
            .match(text)
            .captured(1);
    };
    out.title = field("Title");
    out.creator = field("Creator");
    return out;
}

// The text of every page, in order, with runs of blanks and line breaks made single blanks so
// that phrases can be looked for whatever the layout.
inline QStringList pages(const QString& path) {
    const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    QStringList out = text.split(QLatin1Char('\f'));
    if (!out.isEmpty() && out.last().trimmed().isEmpty()) out.removeLast();
    for (QString& page : out) {
        // The PDF fonts set "fi", "fl" and "ff" as ligatures.
        page.replace(QChar(0xFB01), QStringLiteral("fi"))
            .replace(QChar(0xFB02), QStringLiteral("fl"))
            .replace(QChar(0xFB00), QStringLiteral("ff"));
        page = page.simplified();
    }
    return out;
}

inline QString text(const QString& path) {
    return pages(path).join(QLatin1Char(' '));
}

} // namespace reportpdf
