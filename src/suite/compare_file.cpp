/*
 * Compares the form's current parameters with those of a chosen file and lists the words that
 * differ. compararClick asks for the path; CompareWith loads and checks the file, keeps its image,
 * fills the title, warning and list in the form model, and then shows the page. The result stays
 * in FResult, which ItemOfRow uses to get from a list row to its item.
 */
#include "suite/compare_file.h"

#include <filesystem>
#include <stdexcept>

#include "files/file_error.h"
#include "params/ini_file.h"
#include "params/parameter_file_format.h"

namespace suite {

namespace {

constexpr const char* Current = "Atual";

}  // namespace

TCompareFile::TCompareFile(app::TFormModel& Model, app::TPlatform& Platform,
                           params::TParameterImage& Image)
    : FModel(Model), FPlatform(Platform), FImage(Image) {
  FModel.Declare("comparar", app::Captioned("Comparar com arquivo…"));
  FModel.Declare(Page);
  FModel.Declare("cmpTitulo", app::Captioned("Comparar com arquivo"));
  FModel.Declare("cmpAviso", app::Hidden());
  FModel.Declare("cmpLista");
}

void TCompareFile::compararClick() {
  const auto Path = FPlatform.OpenFileDialog("comparar", "Parametros |*.par");
  if (Path) CompareWith(*Path);
}

void TCompareFile::CompareWith(const std::string& Path) {
  std::error_code Ec;
  // With an error code, exists() does not throw; a path that can't be examined is reported as
  // missing too.
  if (!std::filesystem::exists(Path, Ec)) {
    throw std::runtime_error("Não foi possível ler " + Path + ": o arquivo não existe.");
  }
  // Read into a scratch set first: a file that turns out unusable leaves the page as it was.
  params::TIniFile Ini;
  try {
    Ini = params::TIniFile::Load(Path);
  } catch (const files::TFileError& E) {
    throw std::runtime_error(E.WindowText() + ".");
  }
  params::TParameterImage::THold Hold{};
  params::TParameterImage Scratch(Hold);
  // A file that loads but yields no parameters is refused here, before any member changes.
  if (params::ReadParameterSet(Ini, Scratch).Parameters == 0) {
    throw std::runtime_error(Path + " não é um arquivo de parâmetros.");
  }
  // The file has been accepted, so the previous comparison can be replaced. FFileHold is kept as
  // well because its word 1 is compared for the variant warning.
  FFileHold = Hold;
  FFile.Parametro = Scratch.Parametro;
  FFile.minVal = Scratch.minVal;
  FFile.maxVal = Scratch.maxVal;
  FFile.StringEA = Scratch.StringEA;
  FFile.StringSA = Scratch.StringSA;
  FFile.StringMot = Scratch.StringMot;

  const std::string Name = std::filesystem::path(Path).filename().string();
  // The order matters: Shown[0] is the current value and Shown[1] the file's, matching the columns
  // below.
  const editor::TCompareSide Sides[] = {{Current, &FImage}, {Name, &FFile}};
  FResult = editor::CompareSides(Sides);

  auto& Title = FModel["cmpTitulo"];
  Title.Text = FResult.Equal()
                   ? "Nenhuma diferença entre os parâmetros atuais e " + Name
                   : std::to_string(FResult.Differences.size()) +
                         (FResult.Differences.size() == 1 ? " diferença" : " diferenças") +
                         " entre os parâmetros atuais e " + Name;
  // The same word may mean something else on another variant: said above the list.
  auto& Warning = FModel["cmpAviso"];
  Warning.Visible = FFileHold[1] != FImage.Hold[1];
  Warning.Text = "Atenção: " + Name + " é de outra variante do controlador (" +
                 std::to_string(FFileHold[1]) + "; os parâmetros atuais são da variante " +
                 std::to_string(FImage.Hold[1]) + ").";
  // One row per word: page, caption, both values, separated by tabs; the header the same way.
  auto& List = FModel["cmpLista"];
  List.Text = std::string("Parâmetro\t") + Current + "\t" + Name;
  List.Items.clear();
  for (const editor::TDifference& D : FResult.Differences) {
    // This Page is the row's page caption and hides the outer Page, which names the tab opened
    // after the loop.
    const std::string Page = D.Word->Page.empty() ? "Outras palavras" : D.Word->Page;
    const std::string Caption =
        D.Word->Interpreted ? D.Word->Caption : "Palavra " + std::to_string(D.Word->Word);
    // Rows are added in the order of FResult.Differences, without skipping any; ItemOfRow relies
    // on this to use a row number as an index.
    List.Items.push_back(Page + "\t" + Caption + "\t" + D.Shown[0] + "\t" + D.Shown[1]);
  }
  List.ItemIndex = -1;
  FModel["Tabcontrol1"].ActivePage = "TabItem1";
  FModel["tabcontrol2"].ActivePage = Page;
}

// A row outside the list, such as -1 for no selection, gives an empty string.
std::string TCompareFile::ItemOfRow(int Row) const {
  if (Row < 0 || Row >= static_cast<int>(FResult.Differences.size())) return {};
  return FResult.Differences[static_cast<std::size_t>(Row)].Word->Item;
}

}  // namespace suite
