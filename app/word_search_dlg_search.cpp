// SPDX-License-Identifier: GPL-3.0-or-later
// The searches, the orders by use and by score, and the commands on the
// result list: sort, restore, copy, write and print.
#include "word_search_dlg.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QSpinBox>

#include "games/rack.h"
#include "print_layout.h"
#include "printer_surface.h"
#include "qt_window_services.h"
#include "result_commands.h"
#include "status_announcer.h"
#include "status_line.h"
#include "word_search_dlg_controls.h"

namespace lexikorn {

using namespace search_dlg;

// ---------------------------------------------------------------------------
// Searches

void CWordSearchDlg::OnSearch() {
    RunSearch(false);
}

void CWordSearchDlg::OnSearchWithin() {
    RunSearch(true);
}

void CWordSearchDlg::RunSearch(bool within) {
    if (session->IsSearching())
        return;
    if (!DoDataExchange(true))
        return;
    SearchSettings options = GatherOptions();
    if (within)
        options.rack.clear();  // the list has no board
    if (!RackAccepted(options))
        return;
    const QStringList historyBefore = HistoryEntries();
    services->BeginBatch();
    const bool walk = !within && options.type == SearchType::Anagram && anagramWords->value() > 1;
    if (within) {
        ranking.SearchWithin(*session, *services, options);
    } else if (walk) {
        ranking.SearchAnagramWords(*session, *services, options, anagramWords->value());
    } else {
        ranking.SetClue(ToCp1252(clueBox->text()));
        ranking.Search(*session, options);
    }
    services->EndBatch();
    if (!walk)
        ShowClueRelations();
    NoteRecentPattern(historyBefore);
    // Done, also when stopped at the maximum: only an interrupted search
    // shows how far it came.
    if (session->State().userInterrupted == 0)
        progressBar->setValue(progressBar->maximum());
    orderInForce = -1;
    // As the scan did: the set searched in the title, from the first search.
    if (!session->Settings().base.empty())
        ShowBaseInTitle();
    AnnounceOutcome();
    if (!within && options.type != SearchType::Anagram && anagramWords->value() > 1)
        Note(QStringLiteral("Anagram in woorden geldt alleen voor zoektype Anagram"));
    else if (!within && options.type != SearchType::Sequence && !rackEdit->text().isEmpty())
        Note(QStringLiteral("De letterbak geldt alleen voor zoektype Volgorde"));
    else if (!within && !session->PatternNote().empty())
        Note(FromCp1252(session->PatternNote()));
    FinishPendingClose();
}

bool CWordSearchDlg::RackAccepted(const SearchSettings& options) {
    if (options.rack.empty())
        return true;
    QString why;
    if (!games::RackIsValid(options.rack))
        why = QStringLiteral(
            "De letterbak mag alleen de letters A tot Z en ? (een blanco) bevatten.");
    else if (!options.patternText.empty() && options.patternText.front() == '-')
        why = QStringLiteral(
            "Een letterbak gaat niet samen met een ontkend patroon (een - vooraan).");
    if (why.isEmpty())
        return true;
    prompts.ShowMessage(this, why, QStringLiteral("Letterbak"), Prompts::Icon::Warning);
    rackEdit->setFocus(Qt::OtherFocusReason);
    return false;
}

void CWordSearchDlg::ShowClueRelations() {
    for (int i = 0; i + 1 < resultList->count(); ++i) {
        QListWidgetItem* item = resultList->item(i);
        const ClueCandidate* candidate = ranking.ClueOf(ToCp1252(item->text()));
        const QString relation =
            candidate != nullptr
                ? QStringLiteral("Omschrijving: ") +
                      QString::fromLatin1(candidate->Relation().data(),
                                          static_cast<int>(candidate->Relation().size()))
                : QString();
        item->setToolTip(relation);
        item->setData(Qt::AccessibleDescriptionRole, relation);
    }
}

void CWordSearchDlg::OnScoreByPoints(bool on) {
    if (session->IsSearching()) {
        scoreAction->setChecked(ranking.ScoreOn());
        return;
    }
    services->BeginBatch();
    ranking.SwitchScore(on, *session, *services);
    services->EndBatch();
    // One order at a time: by score switched ranking by use off.
    scoreAction->setChecked(ranking.ScoreOn());
    rankAction->setChecked(ranking.On());
    SetChecked(kIdRankByUse, ranking.On());
    orderInForce = -1;
    AnnounceOutcome(on ? QStringLiteral("Op punten sorteren aan")
                       : QStringLiteral("Op punten sorteren uit"));
    FinishPendingClose();
}

void CWordSearchDlg::OnRankByUse(bool on) {
    if (session->IsSearching()) {
        rankAction->setChecked(ranking.On());
        SetChecked(kIdRankByUse, ranking.On());
        return;
    }
    rankAction->setChecked(on);
    SetChecked(kIdRankByUse, on);
    services->BeginBatch();
    ranking.Switch(on, *session, *services);
    services->EndBatch();
    scoreAction->setChecked(ranking.ScoreOn());
    orderInForce = -1;
    AnnounceOutcome(on ? QStringLiteral("Op gebruik sorteren aan")
                       : QStringLiteral("Op gebruik sorteren uit"));
    FinishPendingClose();
}

void CWordSearchDlg::FinishPendingClose() {
    const PendingClose pending = pendingClose;
    pendingClose = PendingClose::None;
    if (pending == PendingClose::Accept)
        accept();
    if (pending == PendingClose::Reject)
        reject();
}

// ---------------------------------------------------------------------------
// The result list

void CWordSearchDlg::OnSort() {
    if (session->IsSearching())
        return;
    if (services->LineCount() <= 2) {
        Note(QStringLiteral("Sorteer: er is niets te sorteren"));
        return;
    }
    const int applied = session->SortState();
    services->BeginBatch();
    int sortState = session->SortState();
    lexikorn::OnSort(*services, sortState);
    session->SetSortState(sortState);
    services->EndBatch();
    orderInForce = applied;
    ShowListState();
    announcer->Announce(statusLine->Order());
}

void CWordSearchDlg::OnRestore() {
    if (session->IsSearching())
        return;
    if (session->SavedResults().empty()) {
        Note(QStringLiteral("Vorige: er is geen zoekresultaat om terug te zetten"));
        return;
    }
    services->BeginBatch();
    lexikorn::OnRestore(*services, session->SavedResults());
    services->EndBatch();
    ranking.Restored(!session->SavedResults().empty());
    orderInForce = -1;
    // Its status line says what came back ("12 regels hersteld").
    AnnounceOutcome();
}

void CWordSearchDlg::OnCopy() {
    // Nothing here touches the other controls: what the user typed stays.
    if (services->SelectedIndices().empty()) {
        Note(services->LineCount() == 0 ? QStringLiteral("Kopieer: de lijst is leeg")
                                        : QStringLiteral("Kopieer: selecteer eerst regels"));
        return;
    }
    const QString text = FromCp1252(CopyText(*services));
    QGuiApplication::clipboard()->setText(text);
}

void CWordSearchDlg::OnWriteResult() {
    const std::optional<QString> chosen = prompts.GetSaveFileName(
        this, resultFileName,
        {QStringLiteral("tekstbestand (*.txt)"), QStringLiteral("Alle bestanden (*.*)")},
        QStringLiteral("txt"));
    if (!chosen) {
        resultFileName.clear();
        return;
    }
    resultFileName = *chosen;
    const WriteResult written =
        WriteResultFile(*services, QFile::encodeName(resultFileName).toStdString());
    if (!written.ok) {
        QString text =
            QStringLiteral("Het resultaat is niet geschreven naar %1.").arg(resultFileName);
        if (!written.error.empty()) {
            text += QLatin1Char('\n') + QString::fromLocal8Bit(written.error.c_str());
        }
        ShowError(text);
    }
}

void CWordSearchDlg::OnPrint() {
    if (services->LineCount() < 2) {
        Note(QStringLiteral("Print: de lijst is leeg"));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Woordenzoekprogramma"));
    if (!prompts.ChoosePrinter(this, printer))
        return;
    PrinterSurface surface(printer);
    if (PrintResults(*services, session->Settings().base, surface) == PrintOutcome::JobFailed) {
        QString where = printer.outputFileName();
        if (where.isEmpty())
            where = printer.printerName();
        ShowError(QStringLiteral("Het afdrukken kon niet beginnen (%1).").arg(where));
    }
}

void CWordSearchDlg::ShowError(const QString& text) {
    prompts.ShowMessage(this, text, QStringLiteral("Fout"), Prompts::Icon::Warning);
}

}  // namespace lexikorn
