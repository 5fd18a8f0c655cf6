#pragma once

// Private to the scene loader: the parsed-file types behind templates and field readers.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/object_template.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_document.h"
#include "platform/scene/scene_value.h"

namespace sb {

class Engine;
class SceneCatalog;

/// One parsed file and the templates it declares.
struct ParsedFile {
    std::string file;  // as shown in messages
    std::unique_ptr<const SceneDocument> document;
    std::unordered_map<std::string_view, SceneValue> templates;  // keys in the document
};

struct ObjectTemplate::Description {
    std::shared_ptr<const ParsedFile> file;
    SceneValue object;
};

struct BuildState;

/// Where a value being read comes from: its file, and the objects its paths start from.
class BuildContext {
  public:
    BuildState* state = nullptr;
    std::shared_ptr<const ParsedFile> file;
    /// For a template copy: its root and the root's name as the template file writes it.
    SceneObject* templateRoot = nullptr;
    std::string templateRootName;
};

/// A template by name as seen from `context`: its file's own templates first, then the
/// template folder. Throws SceneError for a damaged template file; null when unknown.
std::shared_ptr<const ObjectTemplate> FindTemplate(const BuildContext& context,
                                                   std::string_view name);

/// Everything one build shares: the objects made so far and the reference fixups to run.
struct BuildState {
    Engine* engine = nullptr;
    SceneCatalog* catalog = nullptr;  // the template folder
    StagedObjects staged;
    std::deque<BuildContext> contexts;  // stable addresses for the readers' back pointers
    std::vector<std::function<void()>> fixups;
    int templateDepth = 0;
};

}  // namespace sb
