// The service report's HTML from made-up contents: text of any bytes cannot break out of the
// markup, every section is there and needs nothing from outside, and the differences against
// a file list what differs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/text_encoding.h"
#include "report/html_text.h"
#include "report/report_html.h"

using report::HtmlText;
using report::ReportHtml;

namespace {

bool Has(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

std::size_t Count(const std::string& Text, const std::string& Part) {
  std::size_t N = 0;
  for (auto At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1)) ++N;
  return N;
}

// A name of the worst bytes a controller's display could hold: markup, quotes, an ampersand,
// and the Windows-1252 bytes 0x80..0x9F as the read cycle decodes them (the five undefined
// ones become C1 control characters).
std::string HostileName() {
  std::string Bytes = "<b onclick='x'>\"Motor\" & Cia</b> ";
  for (int B = 0x80; B <= 0x9F; ++B) Bytes += static_cast<char>(B);
  return params::Windows1252ToUtf8(Bytes);
}

struct TFixture {
  params::TParameterImage::THold Hold{};
  params::TParameterImage Image{Hold};
  params::TParameterImage::THold FileHold{};
  params::TParameterImage File{FileHold};
  report::TReportContent Content;

  TFixture() {
    Hold[1] = 3;
    Hold[15] = 2;  // engine types 0..2
    Image.StringMot[1] = HostileName();
    Image.Parametro[1] = 220;  // "Tensão Mínima" of the mains: "220 V"
    Image.Parametro[29] = 1;   // the engine type: the name above
    FileHold[1] = 3;
    File.Parametro = Image.Parametro;
    Content.Model = "TorvanC";
    Content.Variant = 3;
    Content.Serial = 345;
    Content.Date = "2025-07-03";
    Content.Caption = "TorvanC3-250703-00345";
    Content.Port = "/tmp/a&b<c>";
    Content.Speed = 115200;
    Content.Parameters = &Image;
    Content.ParametersSource = "controller";
    Content.Status.Measurements = {{"V FN", {"220,1", "219,6", "220,4"}}};
    Content.Status.Readings = {{"speed", "1800 Rpm"}, {"hour meter", "00012:30"}};
    Content.Status.Lamps = {"AUTO", "mains present"};
    Content.Logs = {
        {"Log de Falhas e Avisos", {"001  15/03/2024 14:07      Falha:  <Óleo> & \"x\""}},
        {"Log de Eventos", {}}};
    Content.Counters.Requests = 83;
    Content.Counters.Retries = 7;
    Content.Counters.InvalidFrames = 5;
  }
};

}  // namespace

TEST(HtmlText, MarkupAndQuotesBecomeReferencesAndUnusableBytesBecomeReplacements) {
  const struct {
    std::string In, Out;
  } Cases[] = {
      {"plain", "plain"},
      {"<b>&amp;\"'", "&lt;b&gt;&amp;amp;&quot;&#39;"},
      {"Ação €", "Ação €"},    // UTF-8 stays as it is
      {"a\tb\nc", "a\tb\nc"},  // tab and line feed are text
      {"a\x01"
       "b\x7F",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"},                                 // control characters
      {"\xC2\x81\xC2\x9F", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // C1 controls U+0081, U+009F
      {"\x80\xFF"
       "x",
       "\xEF\xBF\xBD\xEF\xBF\xBD"
       "x"},  // bytes that are no UTF-8
      {std::string("a\0b", 3),
       "a\xEF\xBF\xBD"
       "b"},                                     // a zero byte
      {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // a sequence cut short
  };
  for (const auto& C : Cases) EXPECT_EQ(HtmlText(C.In), C.Out) << C.In;
}

TEST(ReportHtml, TextFromTheControllerCannotBreakTheMarkup) {
  TFixture F;
  F.Content.Caption = "Torvan<script>alert(1)</script>";
  const std::string Html = ReportHtml(F.Content);
  EXPECT_TRUE(params::IsValidUtf8(Html));
  EXPECT_FALSE(Has(Html, "<script")) << "the caption's markup got through";
  EXPECT_FALSE(Has(Html, "<b onclick")) << "the engine name's markup got through";
  EXPECT_FALSE(Has(Html, "<Óleo>"));
  EXPECT_TRUE(Has(Html, "Torvan&lt;script&gt;alert(1)&lt;/script&gt;"));
  EXPECT_TRUE(Has(Html, "&lt;b onclick=&#39;x&#39;&gt;&quot;Motor&quot; &amp; Cia&lt;/b&gt;"));
  EXPECT_TRUE(Has(Html, "/tmp/a&amp;b&lt;c&gt;"));
  EXPECT_TRUE(Has(Html, "&lt;Óleo&gt; &amp; &quot;x&quot;"));
  // The defined bytes of 0x80..0x9F are characters (0x80 is the euro sign); the undefined
  // ones, control characters once decoded, are not let through as such.
  EXPECT_TRUE(Has(Html, "€"));
  for (char32_t C = 0x80; C <= 0x9F; ++C) {
    std::string Control;
    params::AppendUtf8(Control, C);
    EXPECT_FALSE(Has(Html, Control)) << "U+00" << std::hex << unsigned(C);
  }
}

TEST(ReportHtml, HasEverySectionAndNeedsNothingFromOutside) {
  TFixture F;
  const std::string Html = ReportHtml(F.Content);
  for (const char* Id : {"identity", "status", "counters", "parameters", "logs"})
    EXPECT_TRUE(Has(Html, std::string("<section id=\"") + Id + "\"")) << Id;
  EXPECT_FALSE(Has(Html, "id=\"differences\"")) << "no file was given to compare with";
  // Self-contained: nothing to fetch, nothing to run.
  for (const char* Outside :
       {"http:", "https:", "src=", "href=", "<link", "<script", "@import", "url(", "@font-face"})
    EXPECT_FALSE(Has(Html, Outside)) << Outside;
  // Printing: A4 pages, the long sections each on a page of its own.
  EXPECT_TRUE(Has(Html, "@page { size: A4;"));
  EXPECT_EQ(Count(Html, "class=\"sheet\""), 2u);  // parameters, logs

  EXPECT_TRUE(Has(Html, "<tr><th>identificação</th><td>TorvanC3-250703-00345</td></tr>"));
  EXPECT_TRUE(Has(Html, "<tr><th>velocidade</th><td>115200 bps</td></tr>"));
  EXPECT_TRUE(Has(Html, "<td>220 V</td>")) << "word 1 as show gives it";
  EXPECT_TRUE(Has(Html, "<tr><th>lâmpadas acesas</th><td>AUTO, rede presente</td></tr>"));
  EXPECT_TRUE(Has(Html, "<td>220,1</td><td>219,6</td><td>220,4</td>"));
  EXPECT_TRUE(Has(Html, "<tr><th>Repetições</th><td>7</td></tr>"));
  EXPECT_TRUE(Has(Html, "<tr><th>Quadros inválidos</th><td>5</td></tr>"));
  EXPECT_TRUE(Has(Html, "Log de Eventos</h3>\n<p class=\"note\">nenhum registro</p>"));
  // Every word of the set has its row, under one heading per page.
  EXPECT_EQ(Count(Html, "<tr><td class=\"num\">"), 140u);
  EXPECT_EQ(Count(Html, "<td class=\"num\">1</td>"), 1u);
}

TEST(ReportHtml, TheDifferencesAgainstAFileAreListedWithBothValues) {
  TFixture F;
  F.File.Parametro[1] = 230;
  const editor::TCompareSide Sides[] = {{"controlador", &F.Image}, {"unit<1>.par", &F.File}};
  F.Content.Differences = editor::CompareSides(Sides);
  std::string Html = ReportHtml(F.Content);
  EXPECT_TRUE(Has(Html, "<section id=\"differences\" class=\"sheet\">"));
  EXPECT_TRUE(Has(Html, "Diferenças: controlador e unit&lt;1&gt;.par"));
  EXPECT_TRUE(Has(Html, "1 palavra difere"));
  EXPECT_TRUE(Has(Html, "<td>220 V</td><td>230 V</td>"));

  // A file of another variant is compared after a warning; the same set has no differences.
  F.FileHold[1] = 4;
  F.File.Parametro = F.Image.Parametro;
  F.Content.Differences = editor::CompareSides(Sides);
  Html = ReportHtml(F.Content);
  EXPECT_TRUE(Has(Html,
                  "<p class=\"warning\">aviso: unit&lt;1&gt;.par é da variante 4 do "
                  "controlador, controlador da variante 3: a mesma palavra pode "
                  "significar outra coisa</p>"));
  EXPECT_TRUE(Has(Html, "nenhuma diferença nas palavras 1..139"));
}

// The report is handed to the customer: its headings, labels and notes are Portuguese and its
// decimals have commas, in the same sections as ever.
TEST(ReportHtml, TheDocumentIsInPortugueseWithDecimalCommas) {
  TFixture F;
  F.Image.Parametro[18] = 575;  // "Frequência Mínima", in tenths of a hertz
  const std::string Html = ReportHtml(F.Content);
  for (const char* Heading :
       {"<title>Relatório de serviço TorvanC3-250703-00345</title>",
        "<h1>Relatório de serviço TorvanC3-250703-00345</h1>", "<h2>Controlador</h2>",
        "<h2>Estado</h2>", "<h2>Contadores da comunicação</h2>", "<h2>Parâmetros</h2>",
        "<h2>Registros</h2>",
        "<th class=\"num\">palavra</th><th style=\"width:45%\">parâmetro</th><th>valor</th>"
        "<th>limites</th>",
        "<tr><th>número de série</th><td>345</td></tr>",
        "<tr><th>rotação</th><td>1800 Rpm</td></tr>",
        "<tr><th>horímetro</th><td>00012:30</td></tr>", "<td>57,5 Hz</td>"})
    EXPECT_TRUE(Has(Html, Heading)) << Heading;
  for (const char* English :
       {"Service report", "<h2>Controller", "<h2>Status", "Link counters", "<h2>Parameters",
        "<h2>Logs", ">word<", ">value<", ">limits<", ">speed<", ">lamps<", "57.5 Hz"})
    EXPECT_FALSE(Has(Html, English)) << English;
}
