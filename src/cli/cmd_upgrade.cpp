// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "cli/command.h"
#include "platform/appdir.h"
#include "platform/ini.h"
#include "upgrade/autoupgrader.h"
#include "upgrade/releasesigner.h"
#include "upgrade/upgradesetup.h"
#include "upgrade/upgradesignature.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

namespace {

// Flushes after each line so that a reader on a pipe sees every line as soon as it is written.
void printLine(const QByteArray& line)
{
    const QByteArray out = line + '\n';
    fwrite(out.constData(), 1, size_t(out.size()), stdout);
    fflush(stdout);
}

QByteArray yesNo(bool b)
{
    return b ? "yes" : "no";
}

// The online upgrade without a window: the same component, asking nothing (upgrade now; never
// skip a lost file). The replacer runs as a child without restarting the program, so that the
// exit status says whether the files were replaced; the version then installed is the one
// reported. Ctrl+C or kill removes what was downloaded (see ExitCleanup); a kill that cannot
// be caught leaves it to the next run, which sweeps it first.
int upgradeCommand(const QList<QByteArray>& args)
{
    // Only --check and "--mirror URL" are accepted. A later --mirror replaces an earlier one, and
    // --mirror without a non-empty value prints the usage text.
    QByteArray mirror;
    bool checkOnly = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == "--check") {
            checkOnly = true;
        } else if (args[i] == "--mirror" && i + 1 < args.size() && !args[i + 1].isEmpty()) {
            mirror = args[++i];
        } else {
            return Cli::usage("upgrade");
        }
    }
    const QString ini = AppDir::filePath(QLatin1String(UpgradeSetup::mirrorsFileName));
    // Without --mirror, the first mirror listed in the mirrors file is used. value(0) gives a
    // default entry when the file lists none.
    const QByteArray infoUrl = mirror.isEmpty()
                                   ? UpgradeSetup::readMirrors(ini).value(0).infoFileUrl()
                                   : UpgradeSetup::infoFileUrl(mirror);

    // Leftovers of an interrupted upgrade are removed before a new one starts.
    const QStringList swept = AutoUpgrader::removeLeftDownloads(AppDir::exeDir());
    if (!swept.isEmpty())
        Cli::error(QStringLiteral("removed the downloads of an upgrade that was stopped: ") +
                   swept.join(QLatin1Char(' ')));

    AutoUpgrader upgrader;
    UpgradeSetup::configure(upgrader);
    upgrader.setShowMessages(0);
    upgrader.setWizardEnabled(false);
    upgrader.setCheckOnly(checkOnly);
    upgrader.setInfoFileUrl(infoUrl);
    upgrader.setProgramPath(AppDir::filePath(QStringLiteral("vantorin")));
    upgrader.setWaitPid(0); // waits for the program, not for this tool
    // Instead of opening a browser, the address is printed as an "open" line and reported as
    // opened.
    upgrader.setUrlOpener([](const QString& url) {
        printLine("open\t" + url.toUtf8());
        return true;
    });
    // The replacer gets "--no-restart" and its output is forwarded. The call waits without a time
    // limit and counts as success only for a normal exit with code 0.
    upgrader.setLauncher([](const QString& program, QStringList arguments) {
        arguments.prepend(QStringLiteral("--no-restart"));
        QProcess replacer;
        replacer.setProcessChannelMode(QProcess::ForwardedChannels);
        replacer.start(program, arguments);
        return replacer.waitForFinished(-1) && replacer.exitStatus() == QProcess::NormalExit &&
               replacer.exitCode() == 0;
    });

    int exitCode = Cli::Ok;
    QByteArray announced;
    QEventLoop loop;
    // The version is trimmed so that the comparison after the replacement ignores surrounding
    // blanks.
    QObject::connect(&upgrader, &AutoUpgrader::checked, [&](const UpgradeCheck& check) {
        announced = check.version.trimmed();
        printLine("version\t" + Cli::escapeField(check.version));
        printLine("newer\t" + yesNo(check.newer));
        printLine("signed\t" + yesNo(check.signatureValid));
    });
    QObject::connect(&upgrader, &AutoUpgrader::aborted, [&](const UpgradeFailure& failure) {
        QString text = failure.message();
        // The detail is added to every failure except an unreachable host.
        if (failure.kind != UpgradeFailure::Kind::HostUnreachable && !failure.detail.isEmpty())
            text += QStringLiteral(" (") + failure.detail + QLatin1Char(')');
        Cli::error(text);
        exitCode = Cli::Failed;
    });
    QObject::connect(&upgrader, &AutoUpgrader::readOnlyInstall, [&](const QByteArray& version) {
        Cli::error(packageManagerNotice(version));
        exitCode = Cli::Failed;
    });
    QObject::connect(&upgrader, &AutoUpgrader::restartRequested, [&] {
        // What the files now in place say, not what the info file promised.
        const QByteArray installed =
            UpgradeSetup::installedVersion(AppDir::filePath(QStringLiteral("fastsearch.dat")));
        printLine("upgraded\t" + Cli::escapeField(installed));
        if (installed != announced) {
            Cli::error(QStringLiteral("the release announced version %1 but installed %2")
                           .arg(QString::fromLatin1(announced), QString::fromLatin1(installed)));
            exitCode = Cli::Failed;
        }
    });
    // Both Idle and Restarting end the wait, whether the upgrade succeeded or failed.
    QObject::connect(&upgrader, &AutoUpgrader::stateChanged, [&](AutoUpgrader::State state) {
        if (state == AutoUpgrader::State::Idle || state == AutoUpgrader::State::Restarting)
            loop.quit();
    });
    upgrader.checkUpdate();
    if (upgrader.isBusy()) // refused at once when another upgrade runs
        loop.exec();
    return exitCode;
}

// On an open failure, ok is false and the result is empty.
QByteArray readWhole(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

// Exactly two arguments are required. The files in the folder that holds the info file are signed
// along with it.
int signCommand(const QList<QByteArray>& args)
{
    if (args.size() != 2)
        return Cli::usage("upgrade-sign");
    const QString keyPath = QFile::decodeName(args[0]);
    const QString infoPath = QFile::decodeName(args[1]);
    bool ok = false;
    const QByteArray key = readWhole(keyPath, &ok);
    if (!ok) {
        Cli::error(QStringLiteral("cannot read ") + keyPath);
        return Cli::Failed;
    }
    const QByteArray info = readWhole(infoPath, &ok);
    if (!ok) {
        Cli::error(QStringLiteral("cannot read ") + infoPath);
        return Cli::Failed;
    }
    const QString folder = QFileInfo(infoPath).absolutePath();
    QString error;
    QByteArray signedInfo =
        ReleaseSigner::signInfo(info, key, ReleaseSigner::filesIn(folder), &error);
    // Even a successful signature is discarded when missingVersion reports an error. That error is
    // then printed instead.
    if (!signedInfo.isEmpty()) {
        error = ReleaseSigner::missingVersion(info, folder);
        if (!error.isEmpty())
            signedInfo.clear();
    }
    // The info file is replaced atomically and stays readable by everyone, but writable only by
    // its owner.
    if (signedInfo.isEmpty() ||
        !writeFileAtomically(infoPath, signedInfo,
                             QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ReadGroup | QFileDevice::ReadOther,
                             &error)) {
        Cli::error(infoPath + QStringLiteral(": ") + error);
        return Cli::Failed;
    }
    return Cli::Ok;
}

// The private key goes to KEYFILE (owner only), the public one to KEYFILE.pub and stdout.
int keygenCommand(const QList<QByteArray>& args)
{
    if (args.size() != 1)
        return Cli::usage("upgrade-keygen");
    const QString keyPath = QFile::decodeName(args[0]);
    const QString publicPath = keyPath + QStringLiteral(".pub");
    // Refuses when either file exists, so an existing private key is never replaced.
    if (QFileInfo::exists(keyPath) || QFileInfo::exists(publicPath)) {
        Cli::error(keyPath + QStringLiteral(": a key is already there; not overwritten"));
        return Cli::Failed;
    }
    const UpgradeSignature::KeyPair pair = UpgradeSignature::generateKeyPair();
    const QByteArray publicText = UpgradeSignature::encodePublicKey(pair.publicKey);
    QString error;
    if (pair.privateKeyPem.isEmpty() ||
        !writeFileAtomically(keyPath, pair.privateKeyPem,
                             QFileDevice::ReadOwner | QFileDevice::WriteOwner, &error) ||
        !writeFileAtomically(publicPath, publicText + '\n',
                             QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ReadGroup | QFileDevice::ReadOther,
                             &error)) {
        Cli::error(keyPath + QStringLiteral(": ") +
                   (error.isEmpty() ? QStringLiteral("no key was made") : error));
        return Cli::Failed;
    }
    // The public key goes to stdout only after both files have been written.
    printLine(publicText);
    return Cli::Ok;
}

const Cli::Registration upgradeRegistration("upgrade", "[--mirror URL] [--check]", upgradeCommand);
const Cli::Registration signRegistration("upgrade-sign", "KEYFILE INFOFILE", signCommand);
const Cli::Registration keygenRegistration("upgrade-keygen", "KEYFILE", keygenCommand);

} // namespace
