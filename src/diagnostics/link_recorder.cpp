#include "diagnostics/link_recorder.h"

#include "diagnostics/secret_values.h"

namespace diag {

TLinkRecorder::TLinkRecorder(std::size_t Capacity) : FFrames(Capacity) {}

void TLinkRecorder::Reset() {
  // A query of the link that closed never learned its end; the trace still shows it was sent.
  if (FInFlight) TraceQuery();
  FFrames.Clear();
  FCounts = {};
  FRoundTrips.Clear();
  FTrouble.Clear();
  FInFlight.reset();
  FLastReceived = 0;
  FTransactionUnmatched = false;
  ++FChanges;
}

void TLinkRecorder::ClearFrames() {
  // A query in flight keeps its copy, so its trace line and its counters still come.
  FFrames.Clear();
  ++FChanges;
}

TFrameRecord& TLinkRecorder::Add(bool Sent, const modbus::TFrameData& Data, TWall Wall) {
  TFrameRecord Record;
  Record.Sequence = ++FSequence;
  Record.Time = Wall;
  Record.Sent = Sent;
  Record.Bytes = Data;
  Record.Summary = Summarize(Sent, Data.data(), Data.size());
  // A reply's registers are known only from its query: FrameReceived hides those.
  if (Sent) HideSecrets(Record);
  ++FChanges;
  return FFrames.Push(std::move(Record));
}

void TLinkRecorder::FrameSent(const modbus::TFrameData& Data, TSteady At, TWall Wall) {
  SettleQuery(At);
  ++FCounts.FramesSent;
  TFrameRecord& Record = Add(true, Data, Wall);
  if (Record.Summary.Address == 0) {
    // A broadcast has no reply and no end of its own to wait for.
    Record.Outcome = TOutcome::Broadcast;
    if (OnFrameSettled) OnFrameSettled(Record);
    return;
  }
  FInFlight = TInFlight{Record.Sequence, At, Record.Summary, false, false, Record};
}

void TLinkRecorder::FrameReceived(const modbus::TFrameData& Data, TSteady At, TWall Wall) {
  ++FCounts.FramesReceived;
  TFrameRecord& Record = Add(false, Data, Wall);
  FLastReceived = Record.Sequence;
  TFrameSummary& S = Record.Summary;
  TOutcome QueryOutcome;
  if (!S.CheckOk) {
    Record.Outcome = TOutcome::Invalid;
    QueryOutcome = TOutcome::BadReply;
    ++FCounts.InvalidFrames;
    FTrouble.InvalidFrame(At);
  } else if (!FInFlight || S.Address != FInFlight->Summary.Address ||
             S.Function != FInFlight->Summary.Function) {
    Record.Outcome = TOutcome::Unmatched;
    QueryOutcome = TOutcome::Unmatched;
    ++FCounts.UnmatchedReplies;
    FTransactionUnmatched = true;
  } else {
    Record.Outcome = S.Exception ? TOutcome::Exception : TOutcome::Valid;
    QueryOutcome = S.Exception ? TOutcome::Exception : TOutcome::Answered;
    FRoundTrips.Add(std::chrono::duration_cast<TLinkCounters::TDuration>(At - FInFlight->SentAt));
  }
  if (FInFlight) {
    // A read's reply names no registers; its query did.
    if (!S.Start) S.Start = FInFlight->Summary.Start;
    if (!S.Count) S.Count = FInFlight->Summary.Count;
    FInFlight->GotBytes = true;
    SetQueryOutcome(QueryOutcome);
    TraceQuery();
  }
  // Spoiled or stray frames too: a garbled echo still holds most of what it echoes.
  HideSecrets(Record);
  if (OnFrameSettled) OnFrameSettled(Record);
}

void TLinkRecorder::TransactionDone(const modbus::TTransactionInfo& Info, TSteady Now) {
  SettleQuery(Now);
  ++FCounts.Requests;
  if (Info.Retries > 1) FCounts.Retries += Info.Retries - 1;
  switch (Info.Reply) {
    case modbus::srNormalReply:
      ++FCounts.NormalReplies;
      break;
    case modbus::srExceptionReply:
      ++FCounts.ExceptionReplies[Info.ExceptionCode];
      break;
    case modbus::srUnmatchedReply:
      // The library may judge a frame unmatched that looked right here (a wrong byte count).
      if (!FTransactionUnmatched) {
        ++FCounts.UnmatchedReplies;
        if (TFrameRecord* Last = FFrames.Find(FLastReceived)) Last->Outcome = TOutcome::Unmatched;
      }
      break;
    default:
      break;
  }
  FTransactionUnmatched = false;
  ++FChanges;
}

void TLinkRecorder::SettleQuery(TSteady At) {
  if (!FInFlight) return;
  if (!FInFlight->GotBytes) {
    ++FCounts.TimeOuts;
    FTrouble.TimeOut(At);
    SetQueryOutcome(TOutcome::NoReply);
  }
  TraceQuery();
  FInFlight.reset();
}

void TLinkRecorder::SetQueryOutcome(TOutcome Outcome) {
  FInFlight->Copy.Outcome = Outcome;
  if (TFrameRecord* Query = FFrames.Find(FInFlight->Sequence)) Query->Outcome = Outcome;
  ++FChanges;
}

void TLinkRecorder::TraceQuery() {
  if (FInFlight->Traced) return;
  FInFlight->Traced = true;
  if (OnFrameSettled) OnFrameSettled(FInFlight->Copy);
}

TLinkCounters TLinkRecorder::Counters() const {
  TLinkCounters Result = FCounts;
  FRoundTrips.Fill(Result);
  return Result;
}

}  // namespace diag
