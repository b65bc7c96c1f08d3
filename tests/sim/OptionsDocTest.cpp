// docs/OPTIONS.md is what pelmora-options-doc writes from the module's
// option table: a doc left behind by a change of the table fails here.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "OptionsDoc.h"
#include "scope/frame/ScopeOptions.h"

namespace {

TEST(OptionsDoc, TheCommittedPageIsTheOneWrittenFromTheTable) {
  std::ifstream file(PELMORA_OPTIONS_DOC, std::ios::binary);
  ASSERT_TRUE(file) << PELMORA_OPTIONS_DOC;
  std::ostringstream committed;
  committed << file.rdbuf();
  EXPECT_EQ(committed.str(), pelmora::docs::OptionsMarkdown())
      << "docs/OPTIONS.md is stale: ./run demo writes it again";
}

// One line per row, with its name and default, and words for every row.
TEST(OptionsDoc, EveryRowIsDescribedWithItsDefault) {
  const std::string page = pelmora::docs::OptionsMarkdown();
  EXPECT_EQ(page.find("NOT DESCRIBED"), std::string::npos) << page;
  for (const pelmora::OptionRow& row : pelmora::kOptions) {
    const std::string start = std::string("| `") + row.name + "` | ";
    const size_t at = page.find(start);
    ASSERT_NE(at, std::string::npos) << row.name;
    const std::string line = page.substr(at, page.find('\n', at) - at);
    std::ostringstream defaultValue;
    defaultValue << " | " << row.defaultValue << " | ";
    EXPECT_NE(line.find(defaultValue.str()), std::string::npos) << line;
  }
}

}  // namespace
