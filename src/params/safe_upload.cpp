/*
 * Guards an upload from the first check to the final report. Upload tests the limits, saves a copy
 * of what the controller held, and only then lets the write cycle send. From there control returns
 * through callbacks: confirmations feed the record and the check, the end of the upload starts the
 * read-back, and a failed write or a closed link ends in Stopped. FActive ties these together, so
 * that events outside an upload begun here are ignored. A finished read cycle supplies the
 * as-found copy that both the limit test and the backup depend on.
 */
#include "params/safe_upload.h"

#include "app/failure.h"

#include <cctype>
#include <exception>

#include "params/word_table.h"

namespace params {

// Hooks itself into both cycles. The callbacks hold this object's address, so it must stay in
// place while the cycles can call them, and assigning one of these hooks again elsewhere would cut
// off the part of the upload it drives.
TSafeUpload::TSafeUpload(app::TFormModel& Model, app::TPlatform& Platform, app::TToolBar& ToolBar,
                         app::TIdentification& Ident, TParameterImage& Image,
                         TControllerRequests& Requests, app::TReadDispatcher& Reads,
                         TReadCycle& ReadCycle, TWriteCycle& WriteCycle)
    : Check(Image, Requests, Reads),
      FModel(Model),
      FPlatform(Platform),
      FToolBar(ToolBar),
      FIdent(Ident),
      FImage(Image),
      FWrite(WriteCycle) {
  FModel.Declare(ReportLine, app::Hidden());
  ReadCycle.OnCycleEnd = [this] {
    // The set on screen is the controller's now: what an earlier upload left undone is moot.
    FModel[ReportLine].Visible = false;
    AsFound.Remember(FImage, FModel["modulo"].Text);
    // The image's limits are the controller's again.
    OwnLimits.reset();
  };
  // The values sent go to the check along with the block, giving it something to compare the
  // read-back with.
  WriteCycle.OnBlockConfirmed = [this](const TWriteBlock& Block, const modbus::TRegValues& Sent) {
    if (!FActive) return;
    Record.Confirmed(Block);
    Check.Confirmed(Block, Sent);
  };
  WriteCycle.OnUploadEnd = [this] {
    if (!FActive) return;
    // Cleared before the read-back starts, so a request that fails during verification is not
    // reported as an interrupted upload.
    FActive = false;
    if (Verify && Check.Blocks() > 0) Check.ReadBack([this] { Checked(); });
  };
}

void TSafeUpload::Image2Click() {
  FToolBar.disabUp();
  Upload(TWithoutCopy::Ask);
}

// A differing block is not enough for SameOnly: the connected and the opened module must match
// too.
bool TSafeUpload::WillSend(TVariants Variants) const {
  const bool Differs = FWrite.savepar1 || FWrite.savepar2 || FWrite.savepar3 || FWrite.saveFeriado;
  return Differs && (Variants == TVariants::Any || FIdent.moduloConectado == FIdent.moduloAberto);
}

// Results of the previous upload are cleared first, so even a call that sends nothing leaves no
// old copy, error or refusal behind. Nothing to send returns true; a limit refusal or a missing
// copy that stops the upload returns false.
bool TSafeUpload::Upload(TWithoutCopy IfNoCopy, TVariants Variants, TOutside IfOutside) {
  LastCopy.clear();
  CopyError.clear();
  CopyErrorPt.clear();
  Refused.clear();
  Check.Begin();
  FActive = false;
  Record = TUploadRecord{};
  FModel[ReportLine].Visible = false;
  if (!WillSend(Variants)) return true;
  // Tested before the copy is written, so a refused upload leaves no backup file.
  if (IfOutside == TOutside::Refuse) {
    Refused = OutOfLimits();
    if (!Refused.empty()) {
      RefuseOutside();
      return false;
    }
  }
  if (!WriteCopy()) {
    // The user is asked only under Ask; GoOn passes without a question and Stop falls through to
    // the refusal.
    const bool GoOn =
        IfNoCopy == TWithoutCopy::GoOn ||
        (IfNoCopy == TWithoutCopy::Ask &&
         FPlatform.Ask(NoCopyTitle,
                       "Não foi possível salvar a cópia de segurança do que o "
                       "controlador tem agora (" +
                           CopyErrorPt + ").\nEnviar os parâmetros mesmo assim, sem cópia?"));
    if (!GoOn) {
      Say("Nada foi enviado: não foi possível salvar a cópia de segurança (" + CopyErrorPt + ").");
      return false;
    }
    Say("Enviando sem cópia de segurança.");
  } else {
    Say("Cópia de segurança salva em " + LastCopy.string() + ".");
  }
  // Set, and the record begun, before the first block goes out, because the confirmation and
  // failure handlers ignore whatever arrives while FActive is false.
  FActive = true;
  Record.Begin(FWrite);
  FWrite.UploadChanged();
  return true;
}

std::vector<TOutOfLimits> TSafeUpload::OutOfLimits() const {
  const TWordLimits Own = OwnLimits ? *OwnLimits : TWordLimits(FImage.minVal, FImage.maxVal);
  // Before a read cycle has supplied the controller's limits, values are held to the set's own
  // limits alone.
  if (!AsFound.Known()) return params::OutOfLimits(FImage, Own, nullptr);
  const TWordLimits Controller = AsFound.Limits();
  return params::OutOfLimits(FImage, Own, &Controller);
}

std::string TSafeUpload::Describe(const TOutOfLimits& O) {
  // Dereferences the optional, so it may be called only for a side that is present.
  const auto Range = [&](const std::optional<TLimits>& L) {
    return FormatWord(O.Word, L->Min) + " … " + FormatWord(O.Word, L->Max);
  };
  std::string Sides;
  if (O.Controller) Sides = "controlador: " + Range(O.Controller);
  if (O.Own) Sides += (Sides.empty() ? "" : "; ") + std::string("parâmetros: ") + Range(O.Own);
  const std::string Word = "palavra " + std::to_string(O.Word);
  const char* Caption = WordInfo(O.Word).Caption;
  // A word without a caption is named by its number alone, as in "palavra 7 = …".
  return (*Caption ? std::string(Caption) + " (" + Word + ")" : Word) + " = " +
         FormatWord(O.Word, O.Value) + " fora dos limites (" + Sides + ")";
}

void TSafeUpload::RefuseOutside() {
  std::string Text =
      "Nada foi enviado: " + std::to_string(Refused.size()) +
      (Refused.size() == 1 ? " valor fora dos limites" : " valores fora dos limites");
  // Spells out at most three values: with five refused, the count says 5, three are described and
  // "…" stands for the rest.
  for (std::size_t I = 0; I < Refused.size() && I < 3; ++I)
    Text += (I ? "; " : ": ") + Describe(Refused[I]);
  if (Refused.size() > 3) Text += "; …";
  Say(Text + ".");
  // Say has just stored the text in Notice, so the message box and the notice show the same words.
  FPlatform.ShowMessage(Notice);
}

// Reports failure by returning false with both error texts filled, never by letting a standard
// exception out, so Upload can still ask whether to go on.
bool TSafeUpload::WriteCopy() {
  if (!AsFound.Known()) {
    CopyError = CopyErrorPt = "nada foi lido deste controlador";
    return false;
  }
  try {
    const TBackupFolder Folder(BackupRoot ? *BackupRoot : TBackupFolder::DefaultRoot());
    LastCopy = Folder.Write(AsFound.Caption(), AsFound.File(FImage), FPlatform.Now());
    return true;
  } catch (const app::TFailure& E) {
    // This failure type carries two texts, one for each language; other exceptions have a single
    // text that serves for both.
    CopyError = E.Plain();
    CopyErrorPt = E.what();
    return false;
  } catch (const std::exception& E) {
    CopyError = CopyErrorPt = E.what();
    return false;
  }
}

void TSafeUpload::Checked() {
  // Comes before the look at NotTaken, since a read-back that failed cannot support the message
  // that all values were accepted.
  if (Check.State() == TUploadCheck::TState::Failed) {
    Say("Parâmetros enviados, mas a verificação não pôde ler o controlador.");
    return;
  }
  const auto& Words = Check.NotTaken();
  if (Words.empty()) {
    Say("Envio verificado: o controlador aceitou todos os valores.");
    return;
  }
  std::string Text = "Envio verificado: o controlador não aceitou " + std::to_string(Words.size()) +
                     (Words.size() == 1 ? " valor" : " valores");
  for (std::size_t I = 0; I < Words.size() && I < 3; ++I)
    Text += (I ? "; " : ": ") + TUploadCheck::Describe(Words[I]);
  if (Words.size() > 3) Text += "; …";
  Say(Text + ".");
}

// Only a multiple-register write whose start and count belong to a planned block stops the upload;
// failed reads and other writes pass by.
void TSafeUpload::RequestFailed(const TControllerRequests::TFailure& F) {
  if (!FActive || F.Request.Function != TControllerRequests::WriteMultiple ||
      !Record.Planned(F.Request.Start, F.Request.Count))
    return;
  // A closed link takes precedence over the reply status, which is then not consulted.
  if (F.LinkClosed) return Stopped("a conexão foi perdida");
  switch (F.Reply) {
    case modbus::srExceptionReply:
      return Stopped("o controlador recusou a escrita (exceção " + std::to_string(F.ExceptionCode) +
                     ")");
    case modbus::srNone:
      return Stopped("o controlador não respondeu");
    default:
      return Stopped("resposta inválida do controlador");
  }
}

void TSafeUpload::LinkClosed() {
  if (FActive) Stopped("a conexão foi perdida");
}

void TSafeUpload::Stopped(const std::string& Why) {
  // Cleared first, so a link that closes after a failed write does not replace the report with a
  // second one.
  FActive = false;
  std::string Outcome = OutcomeText(Record.Outcome());
  if (!Outcome.empty()) Outcome[0] = static_cast<char>(std::toupper(Outcome[0]));
  const std::string Text = "Envio interrompido: " + Why + ". " + Outcome +
                           ". As alterações continuam na tela: envie de novo quando o "
                           "controlador responder.";
  // The notice is overwritten by the next Say, while this line stays until an upload or a finished
  // read cycle hides it.
  auto& Line = FModel[ReportLine];
  Line.Text = Text;
  Line.Visible = true;
  Say(Text);
}

// Notice is stored even when no listener is set, so it can be read later.
void TSafeUpload::Say(const std::string& Text) {
  Notice = Text;
  if (OnNotice) OnNotice(Notice);
}

}  // namespace params
