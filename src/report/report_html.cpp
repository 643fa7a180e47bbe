/*
 * Lays out a service report as one HTML string. ReportHtml creates a single page buffer and hands
 * it to the section functions in a fixed order, and each appends its own complete section to it.
 * Escaping happens at the moment text enters the buffer: the element, pair and text helpers
 * escape, while the raw helper does not, so table cells built by hand pass each variable text
 * through HtmlText first. A section that ends early still closes its own tag, which keeps the
 * sections independent of each other. The differences are written only when a comparison is
 * present.
 */
#include "report/report_html.h"

#include <ctime>

#include "diagnostics/traffic_texts.h"
#include "editor/word_description.h"
#include "monitor/status_summary.h"
#include "report/html_text.h"

namespace report {

namespace {

// A4 less the margins leaves about 186 mm of width: tables take the whole width with fixed
// columns, and a long word (a path, a name without blanks) wraps instead of running off.
constexpr const char* Style = R"(
@page { size: A4; margin: 14mm 12mm 16mm 12mm; }
* { box-sizing: border-box; }
body { font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; font-size: 9.5pt;
       color: #111; margin: 0 auto; max-width: 190mm; padding: 6mm 4mm; }
h1 { font-size: 16pt; margin: 0 0 2pt 0; }
h1 + p { margin: 0 0 8pt 0; color: #444; }
h2 { font-size: 12.5pt; margin: 14pt 0 5pt 0; padding-bottom: 2pt; border-bottom: 1.5pt solid #1e5a96;
     color: #1e5a96; break-after: avoid; page-break-after: avoid; }
h3 { font-size: 10.5pt; margin: 10pt 0 3pt 0; break-after: avoid; page-break-after: avoid; }
p.note { margin: 3pt 0; color: #444; }
p.warning { margin: 3pt 0; color: #8a4b00; font-weight: bold; }
section.sheet { break-before: page; page-break-before: always; }
table { width: 100%; border-collapse: collapse; table-layout: fixed; margin: 0 0 4pt 0; }
th, td { border: 0.6pt solid #b8c0c8; padding: 1.6pt 4pt; text-align: left; vertical-align: top;
         overflow-wrap: anywhere; word-break: break-word; }
th { background: #e8eef4; font-weight: bold; }
thead { display: table-header-group; }
tr { break-inside: avoid; page-break-inside: avoid; }
table.pairs th { width: 32%; background: #f2f5f8; font-weight: normal; }
td.num, th.num { width: 9%; text-align: right; }
pre.log { font-family: "DejaVu Sans Mono", "Liberation Mono", monospace; font-size: 8.5pt;
          white-space: pre-wrap; overflow-wrap: anywhere; margin: 0; padding: 4pt;
          border: 0.6pt solid #b8c0c8; background: #fafbfc; }
@media screen { body { background: #fff; } }
)";

class TPage {
 public:
  // Appends markup unchanged, so a text from the controller or a file has to go through HtmlText
  // before it is joined into the argument.
  void Raw(const std::string& Html) { FOut += Html; }
  void Text(const std::string& Text) { FOut += HtmlText(Text); }
  // <Tag>text</Tag>
  void Element(const char* Tag, const std::string& Text, const char* Class = nullptr) {
    FOut += '<';
    FOut += Tag;
    // Tag and Class go out unescaped, so they have to be fixed names from the code; only Text may
    // hold foreign characters.
    if (Class) FOut += std::string(" class=\"") + Class + '"';
    FOut += '>' + HtmlText(Text) + "</" + Tag + ">\n";
  }
  void Pair(const std::string& Name, const std::string& Value) {
    FOut += "<tr><th>" + HtmlText(Name) + "</th><td>" + HtmlText(Value) + "</td></tr>\n";
  }
  // Moves the buffer out instead of copying it, so it has to be the last call on the page.
  std::string Take() { return std::move(FOut); }

 private:
  std::string FOut;
};

void Identity(const TReportContent& C, TPage& P) {
  P.Raw("<section id=\"identity\">\n");
  P.Element("h2", "Controlador");
  P.Raw("<table class=\"pairs\">\n");
  P.Pair("identificação", C.Caption);
  P.Pair("modelo", C.Model);
  P.Pair("variante", std::to_string(C.Variant));
  P.Pair("número de série", std::to_string(C.Serial));
  // The date is kept even when it is no calendar date, and the reason follows it in brackets, so
  // the reader still sees what the controller reported.
  P.Pair("data", C.DateProblem.empty()
                     ? C.Date
                     : C.Date + "  (não é uma data do calendário: o controlador informa " +
                           C.DateProblem + ")");
  P.Pair("porta", C.Port);
  P.Pair("velocidade", std::to_string(C.Speed) + " bps");
  P.Pair("relatório feito em", LocalTimeText(C.Made));
  P.Raw("</table>\n</section>\n");
}

void Status(const TReportContent& C, TPage& P) {
  P.Raw("<section id=\"status\">\n");
  P.Element("h2", "Estado");
  const auto& S = C.Status;
  // Without measurements the table is left out altogether; the readings and lamps below are
  // written in either case.
  if (!S.Measurements.empty()) {
    P.Raw("<table>\n");
    for (const auto& M : S.Measurements) {
      P.Raw("<tr><th>" + HtmlText(M.Caption) + "</th>");
      // Three phases take three cells; a single reading spans them.
      if (M.Values.size() == 1) {
        P.Raw("<td colspan=\"3\">" + HtmlText(M.Values[0]) + "</td>");
      } else {
        for (const auto& V : M.Values) P.Raw("<td>" + HtmlText(V) + "</td>");
      }
      P.Raw("</tr>\n");
    }
    P.Raw("</table>\n");
  }
  P.Raw("<table class=\"pairs\">\n");
  for (const auto& [Name, Value] : S.Readings) P.Pair(monitor::InPortuguese(Name), Value);
  std::string Lamps;
  // The separator goes in front of every lamp but the first, giving "A, B, C"; a string that is
  // still empty afterwards is shown as "nenhuma".
  for (const auto& L : S.Lamps) Lamps += (Lamps.empty() ? "" : ", ") + monitor::InPortuguese(L);
  P.Pair("lâmpadas acesas", Lamps.empty() ? "nenhuma" : Lamps);
  P.Raw("</table>\n</section>\n");
}

void Counters(const TReportContent& C, TPage& P) {
  P.Raw("<section id=\"counters\">\n");
  P.Element("h2", "Contadores da comunicação");
  P.Element(
      "p",
      "A comunicação com o controlador em " + C.Port + ", desde que foi aberta até este relatório.",
      "note");
  P.Raw("<table class=\"pairs\">\n");
  for (const auto& F : diag::CounterFields(C.Counters)) P.Pair(F.Name, F.Value);
  P.Raw("</table>\n</section>\n");
}

void Differences(const editor::TComparison& D, TPage& P) {
  P.Raw("<section id=\"differences\" class=\"sheet\">\n");
  std::string Title = "Diferenças:";
  // Two sides A and B give "Diferenças: A e B", and three give "Diferenças: A e B e C".
  for (std::size_t N = 0; N < D.Sides.size(); ++N) Title += (N ? " e " : " ") + D.Sides[N];
  P.Element("h2", Title);
  // Warnings come before the equality test so that they also appear in a report that finds no
  // difference.
  for (const auto& W : D.WarningsPt) P.Element("p", "aviso: " + W, "warning");
  if (D.Equal()) {
    P.Element(
        "p",
        "nenhuma diferença nas palavras 1.." + std::to_string(params::TParameterImage::LastSent),
        "note");
    P.Raw("</section>\n");
    return;
  }
  const bool One = D.Differences.size() == 1;
  P.Element("p",
            std::to_string(D.Differences.size()) + (One ? " palavra difere" : " palavras diferem"),
            "note");
  P.Raw("<table>\n<thead><tr><th class=\"num\">palavra</th><th>parâmetro</th>");
  for (const auto& S : D.Sides) P.Raw("<th>" + HtmlText(S) + "</th>");
  if (D.Sides.size() == 3) P.Raw("<th>alterado por</th>");
  P.Raw("</tr></thead>\n<tbody>\n");
  // The page heading row has to span the whole table: word and parameter plus one column per side,
  // and one more for who changed it when there are three sides. Two sides give 2 + 2 = 4 columns,
  // three give 3 + 3 = 6.
  const std::size_t Columns = D.Sides.size() + (D.Sides.size() == 3 ? 3 : 2);
  std::string Page;
  bool First = true;
  for (const editor::TDifference& Diff : D.Differences) {
    const std::string Heading = editor::ListingHeading(*Diff.Word);
    // A heading row is written whenever the page differs from that of the previous row, so the
    // differences have to arrive grouped by page or a heading repeats. First covers the opening
    // row, whose heading could otherwise equal the empty initial Page.
    if (First || Heading != Page) {
      P.Raw("<tr><th colspan=\"" + std::to_string(Columns) + "\">" + HtmlText(Heading) +
            "</th></tr>\n");
      Page = Heading;
      First = false;
    }
    P.Raw("<tr><td class=\"num\">" + std::to_string(Diff.Word->Word) + "</td><td>" +
          HtmlText(editor::ListingCaption(*Diff.Word)) + "</td>");
    // One cell for each shown value; Shown needs as many entries as Sides, in the same order, for
    // the cells to stand under their headings.
    for (const auto& V : Diff.Shown) P.Raw("<td>" + HtmlText(V) + "</td>");
    if (D.Sides.size() == 3) P.Raw("<td>" + HtmlText(D.ChangedText(Diff)) + "</td>");
    P.Raw("</tr>\n");
  }
  P.Raw("</tbody>\n</table>\n</section>\n");
}

void Parameters(const TReportContent& C, TPage& P) {
  P.Raw("<section id=\"parameters\" class=\"sheet\">\n");
  P.Element("h2", "Parâmetros");
  // A null image means the parameters were not read; the section still appears and says so,
  // instead of silently missing from the report.
  if (!C.Parameters) {
    P.Element("p", "não lidos", "note");
    P.Raw("</section>\n");
    return;
  }
  const params::TParameterImage& Image = *C.Parameters;
  P.Element("p",
            C.ParametersSource + " (variante " + std::to_string(Image.Hold[1]) + " do controlador)",
            "note");
  std::string Page;
  // Open tells whether a table is waiting for its end tags. It also makes the first word start a
  // table whatever its heading is.
  bool Open = false;
  for (const editor::TWordDescription& D : editor::WordDescriptions()) {
    const std::string Heading = editor::ListingHeading(D);
    if (!Open || Heading != Page) {
      // Each page has a table of its own, so the previous one is closed before the next h3 is
      // written; the last one is closed after the loop.
      if (Open) P.Raw("</tbody>\n</table>\n");
      P.Element("h3", Heading);
      P.Raw(
          "<table>\n<thead><tr><th class=\"num\">palavra</th><th style=\"width:45%\">parâmetro</th>"
          "<th>valor</th><th>limites</th></tr></thead>\n<tbody>\n");
      Page = Heading;
      Open = true;
    }
    P.Raw("<tr><td class=\"num\">" + std::to_string(D.Word) + "</td><td>" +
          HtmlText(editor::ListingCaption(D)) + "</td><td>" +
          HtmlText(editor::ShownValue(D, Image)) + "</td><td>" +
          HtmlText(editor::ShownLimits(D, Image)) + "</td></tr>\n");
  }
  if (Open) P.Raw("</tbody>\n</table>\n");
  P.Raw("</section>\n");
}

void Logs(const TReportContent& C, TPage& P) {
  P.Raw("<section id=\"logs\" class=\"sheet\">\n");
  P.Element("h2", "Registros");
  for (const auto& L : C.Logs) {
    P.Element("h3", L.Title);
    if (L.Lines.empty()) {
      P.Element("p", "nenhum registro", "note");
      continue;
    }
    std::string Text;
    // The lines become one pre block. HtmlText lets line feeds through and the log style keeps
    // them, so each entry stays on its own line.
    for (const auto& Line : L.Lines) Text += Line + '\n';
    P.Element("pre", Text, "log");
  }
  P.Raw("</section>\n");
}

}  // namespace

std::string LocalTimeText(std::chrono::system_clock::time_point T) {
  const std::time_t Seconds = std::chrono::system_clock::to_time_t(T);
  // The zone is that of the machine making the report, not of the controller. The usual result,
  // such as "2026-12-16 00:41:07 -0300", takes 25 characters plus the terminator and fits well
  // within the buffer.
  std::tm Local{};
  localtime_r(&Seconds, &Local);
  char Text[64];
  std::strftime(Text, sizeof Text, "%Y-%m-%d %H:%M:%S %z", &Local);
  return Text;
}

std::string ReportHtml(const TReportContent& C) {
  TPage P;
  // The charset is declared ahead of the title because the title already holds accented letters,
  // and a document opened from disk has no HTTP header to name its encoding.
  P.Raw("<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n");
  P.Raw("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
  P.Element("title", "Relatório de serviço " + C.Caption);
  P.Raw(std::string("<style>") + Style + "</style>\n</head>\n<body>\n");
  P.Element("h1", "Relatório de serviço " + C.Caption);
  // This paragraph has to follow the h1 directly: the "h1 + p" rule styles it, which is why it
  // carries no class.
  P.Element("p", C.Model + " em " + C.Port + ", " + std::to_string(C.Speed) + " bps, " +
                     LocalTimeText(C.Made));
  Identity(C, P);
  Status(C, P);
  Counters(C, P);
  if (C.Differences) Differences(*C.Differences, P);
  Parameters(C, P);
  Logs(C, P);
  P.Raw("</body>\n</html>\n");
  return P.Take();
}

}  // namespace report
