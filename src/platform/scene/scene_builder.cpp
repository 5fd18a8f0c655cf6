/*
 * Turns a scene file or a template into staged objects, in two passes over one shared BuildState.
 * ObjectBuilder walks the JSON top down, making each object before its components and children and
 * reading plain fields on the spot. Reference fields only queue fixups, since their paths may name
 * objects further down the file; RunFixups resolves them once the tree is complete. Each template
 * copy gets its own BuildContext, which ties its paths and error messages to its own file. A
 * SceneError ends the build, and the objects staged so far go with the BuildState.
 */
#include "platform/scene/scene_builder.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "platform/scene/build_context.h"
#include "platform/scene/field_codec.h"
#include "platform/scene/field_reader.h"
#include "platform/scene/scene_catalog.h"
#include "platform/scene/scene_error.h"

namespace sb {

namespace {

// Limits copies under construction inside one another, not copies in total: 16 may nest, and the
// 17th is reported as a template that contains itself.
constexpr int kMaxTemplateDepth = 16;
// Templates placing templates multiply: a small file could otherwise ask for billions.
constexpr size_t kMaxObjects = 100000;
// Children within children: real scenes nest a handful of levels; a damaged file nesting
// thousands would run the build (and every walk of the tree) out of stack.
constexpr int kMaxNesting = 64;

/// How many parents the object has.
int NestingOf(const Transform& object) {
    int depth = 0;
    // Counting stops at 65, which is enough for the comparison in NewObject.
    for (const Transform* t = object.Parent(); t && depth <= kMaxNesting; t = t->Parent()) ++depth;
    return depth;
}

/// A member's text, or `fallback` when it is missing or no text; the field reader names that
/// mistake when the member itself is read.
std::string_view TextOr(SceneValue object, std::string_view key, std::string_view fallback) {
    const SceneValue value = object.Find(key);
    return value && value.IsString() ? value.Text() : fallback;
}

// Stages objects in a BuildState that must outlive it. Each value travels with the context of the
// file it was written in: a template copy can mix values from two files, and the context decides
// which file an error names and where a path starts.
class ObjectBuilder {
  public:
    explicit ObjectBuilder(BuildState& state) : state_(state) {}

    /// Builds `desc` (and its children) under `parent`; returns the new object.
    SceneObject& Build(SceneValue desc, BuildContext& context, Transform* parent) {
        if (!desc.IsObject()) Fail(context, parent, "an object must be a JSON object");
        if (const SceneValue name = desc.Find("template"))
            return BuildPlacedTemplate(name, desc, context, parent);
        // The name is given first so that errors in the other members can show the object's path;
        // ApplyObjectValues reads it again and rejects one that is no text.
        SceneObject* object =
            &NewObject(std::string(TextOr(desc, "name", "Object")), parent, context);
        ApplyObjectValues(desc, context, *object);
        ApplyComponents(desc, context, *object);
        BuildChildren(desc, context, *object);
        return *object;
    }

    /// The root of a template copy, with the template's own context for its paths. A placement
    /// (an object of a scene with "template") overrides values; each field is read only once,
    /// from the placement if it sets it, else from the template.
    SceneObject& BuildTemplateRoot(const ObjectTemplate& source, Transform* parent,
                                   SceneValue placement = {},
                                   BuildContext* placementContext = nullptr) {
        // A template that places itself among its children would recurse without end; the depth
        // count turns that into an error.
        if (++state_.templateDepth > kMaxTemplateDepth)
            throw SceneError(source.Data().file->file + ": template '" + source.Name() +
                             "' contains itself");
        const ObjectTemplate::Description& d = source.Data();
        if (!d.object.IsObject())
            throw SceneError(d.file->file + ": template '" + source.Name() + "' must be an object");
        // A deque does not move its elements when it grows at the end, so `placementContext` and
        // the pointers held by queued readers stay valid.
        BuildContext& context = state_.contexts.emplace_back();
        context.state = &state_;
        context.file = d.file;
        // Paths inside the template start with this name even when the placement renames the root.
        context.templateRootName = TextOr(d.object, "name", "Object");
        // The root must exist before its fields are read, so build it in two steps.
        SceneObject& root = NewObject(context.templateRootName, parent, context);
        context.templateRoot = &root;
        ApplyObjectValues(d.object, context, root);
        // Applied second, so the placement's values replace the template's; members it does not
        // set keep what the template gave.
        if (placement) ApplyObjectValues(placement, *placementContext, root);

        const SceneValue placed =
            placement ? ComponentList(placement, *placementContext, root) : SceneValue();
        // Marks the placement's entries already paired with one of the template's. Pairing goes by
        // type and in order: if the template has two entries of a type and the placement one, the
        // first is overridden and the second stays as the template has it.
        std::vector<bool> used(placed.Size(), false);
        if (const SceneValue own = ComponentList(d.object, context, root)) {
            for (size_t e = 0; e < own.Size(); ++e) {
                const SceneValue entry = own.At(e);
                SceneValue replacement;
                for (size_t i = 0; i < placed.Size() && !replacement; ++i) {
                    if (!used[i] && TextOr(placed.At(i), "type", "") == TextOr(entry, "type", "")) {
                        used[i] = true;
                        replacement = placed.At(i);
                    }
                }
                // Fields the placement sets are skipped here and read once below. Reading an event
                // field from both would add the listeners of both.
                Component& c = ApplyComponent(entry, context, root, replacement);
                // Uses the placement's context, so that a path written there starts where the
                // placing file's other paths start.
                if (replacement) ApplyFields(replacement, *placementContext, root, c, {});
            }
        }
        // Entries without a partner are additional components, attached after all of the
        // template's own.
        for (size_t i = 0; i < placed.Size(); ++i) {
            if (!used[i]) ApplyComponent(placed.At(i), *placementContext, root, {});
        }
        // The template's children come before those the placement adds.
        BuildChildren(d.object, context, root);
        if (placement) BuildChildren(placement, *placementContext, root);
        --state_.templateDepth;
        return root;
    }

  private:
    void BuildChildren(SceneValue desc, BuildContext& context, SceneObject& object) {
        if (const SceneValue children = desc.Find("children")) {
            if (!children.IsArray()) FailAt(context, object, "'children' must be a list");
            // Children inherit `context`: those written in a placement resolve paths as the
            // placing file does, while the template's own start at the copy's root.
            for (size_t i = 0; i < children.Size(); ++i)
                Build(children.At(i), context, &object.GetTransform());
        }
    }

    SceneObject& BuildPlacedTemplate(SceneValue name, SceneValue placement, BuildContext& context,
                                     Transform* parent) {
        if (!name.IsString()) Fail(context, parent, "'template' must be a template name");
        auto source = FindTemplate(context, name.Text());
        if (!source) Fail(context, parent, "unknown template '" + std::string(name.Text()) + "'");
        // The new context holds its own share of the parsed file, so fixups can still read from it
        // after `source` is gone.
        return BuildTemplateRoot(*source, parent, placement, &context);
    }

    SceneObject& NewObject(std::string name, Transform* parent, BuildContext& context) {
        // A root has no parents and counts 0. A child whose parent counts 62 gets 63 and passes;
        // one level deeper would be 64 and fails.
        if (parent && NestingOf(*parent) + 1 >= kMaxNesting)
            Fail(context, parent,
                 "children nested more than " + std::to_string(kMaxNesting) + " levels deep");
        if (state_.staged.objects.size() >= kMaxObjects)
            throw SceneError(context.file->file + ": more than " + std::to_string(kMaxObjects) +
                             " objects");
        auto owned = std::make_unique<SceneObject>(*state_.engine, std::move(name));
        // Moving the unique_ptr does not move the object, so this reference stays valid while the
        // list grows.
        SceneObject& object = *owned;
        state_.staged.objects.push_back(std::move(owned));
        if (parent) {
            // Staged objects are not yet in the engine, so linking them runs no callbacks.
            object.GetTransform().SetParent(parent, false);
        } else {
            // Roots are kept in file order without owning them; ResolvePath searches this list by
            // name.
            state_.staged.roots.push_back(&object);
        }
        return object;
    }

    void ApplyObjectValues(SceneValue desc, BuildContext& context, SceneObject& object) {
        // One look at each member; the values are then applied in a fixed order.
        enum Slot { kName, kTag, kLayer, kActive, kPosition, kRotation, kScale, kKeepAlive, kRead };
        // The first eight keys follow the order of Slot, so a key's index is its slot: "layer" is
        // 2, as is kLayer. The five from "template" on are accepted here but not read. A new key
        // to be read goes before kRead and at the same place in both lists.
        static constexpr std::string_view kKeys[] = {
            "name",      "tag",      "layer",      "active",   "position",  "rotation", "scale",
            "keepAlive", "template", "components", "children", "templates", "comment"};
        SceneValue values[kRead];
        for (size_t i = 0; i < desc.Size(); ++i) {
            const std::string_view key = desc.KeyAt(i);
            const auto known = std::find(std::begin(kKeys), std::end(kKeys), key);
            // A misspelt key stops the build instead of being silently ignored.
            if (known == std::end(kKeys)) FailAt(context, object, "unknown key", key);
            if (known - std::begin(kKeys) < kRead)
                values[known - std::begin(kKeys)] = desc.ValueAt(i);
        }
        const auto read = [&](Slot slot, auto&& apply) {
            // An absent member leaves the object as it is, which lets a placement override only
            // what it names.
            if (values[slot]) apply(FieldReader(values[slot], context, object, {}, kKeys[slot]));
        };
        read(kName, [&](const FieldReader& r) { object.name = r.AsString(); });
        read(kTag, [&](const FieldReader& r) { object.SetTag(r.AsString()); });
        read(kLayer, [&](const FieldReader& r) {
            if (r.IsString()) {
                auto layer = state_.engine->GetLayers().Find(r.AsString());
                // Building is stricter than ObjectTemplate::RootLayer, which takes an unknown name
                // as layer 0.
                if (!layer) r.Fail("unknown layer '" + r.AsString() + "'");
                object.SetLayer(*layer);
            } else {
                const int layer = r.AsInt();
                if (layer < 0 || layer >= Layers::kCount) r.Fail("layer out of range");
                object.SetLayer(layer);
            }
        });
        read(kActive, [&](const FieldReader& r) { object.SetActive(r.AsBool()); });
        read(kKeepAlive, [&](const FieldReader& r) {
            if (r.AsBool()) state_.engine->KeepAlive(object);
        });
        Transform& t = object.GetTransform();
        read(kPosition, [&](const FieldReader& r) {
            Vector3 p;
            FieldCodec<Vector3>::Read(p, r);
            t.SetLocalPosition(p);
            // The parent is already linked, so this includes the parents' positions. Each number
            // fits a float by itself, but 3e38 under a parent at 3e38 adds up to infinity.
            const Vector3 world = t.Position();
            if (!std::isfinite(world.x) || !std::isfinite(world.y) || !std::isfinite(world.z))
                r.Fail("the position overflows where it adds to its parents'");
        });
        read(kRotation, [&](const FieldReader& r) { t.SetLocalRotation(r.AsFloat()); });
        read(kScale, [&](const FieldReader& r) {
            // A single number scales all three axes alike.
            if (r.IsNumber()) {
                const float s = r.AsFloat();
                t.SetLocalScale({s, s, s});
                return;
            }
            Vector3 s{1, 1, 1};
            FieldCodec<Vector3>::Read(s, r);
            // The vector codec fills a missing z with 0, which would flatten the object: [2, 3]
            // arrives as (2, 3, 0) and becomes (2, 3, 1).
            if (r.Size() == 2) s.z = 1.0f;
            t.SetLocalScale(s);
        });
    }

    // A missing list is returned as an empty value, which the callers' loops treat as no
    // components; anything else that is no list fails.
    SceneValue ComponentList(SceneValue desc, BuildContext& context, SceneObject& object) {
        const SceneValue list = desc.Find("components");
        if (list && !list.IsArray()) FailAt(context, object, "'components' must be a list");
        return list;
    }

    void ApplyComponents(SceneValue desc, BuildContext& context, SceneObject& object) {
        const SceneValue list = ComponentList(desc, context, object);
        for (size_t i = 0; i < list.Size(); ++i) ApplyComponent(list.At(i), context, object, {});
    }

    /// Adds the component an entry describes and reads its fields, except those that
    /// `replacement` sets (they are read from there afterwards).
    Component& ApplyComponent(SceneValue entry, BuildContext& context, SceneObject& object,
                              SceneValue replacement) {
        const SceneValue typeName = entry.Find("type");
        if (!typeName || !typeName.IsString())
            FailAt(context, object, "a component needs a \"type\"");
        const ComponentType* type = TypeRegistry::Get().Find(typeName.Text());
        // A type that is registered but cannot be created gets the same message as an unknown one.
        if (!type || !type->CanCreate())
            FailAt(context, object,
                   "unknown component type '" + std::string(typeName.Text()) + "'");
        // Attached before its fields are read, so the component already belongs to its object when
        // a codec runs.
        Component& component = object.Attach(type->Create(), *type, type->Hooks());
        ApplyFields(entry, context, object, component, replacement);
        return component;
    }

    // Reads the members of `entry` in file order, leaving out those that `skip` also has; an empty
    // `skip` leaves out none for that reason.
    void ApplyFields(SceneValue entry, BuildContext& context, SceneObject& object,
                     Component& component, SceneValue skip) {
        const ComponentType& type = component.Type();
        for (size_t i = 0; i < entry.Size(); ++i) {
            const std::string_view key = entry.KeyAt(i);
            // If the template sets "color" and "flipX" and the placement "color", only "flipX" is
            // read from the template; "color" follows from the placement.
            if (key == "type" || key == "comment" || skip.Contains(key)) continue;
            FieldReader reader(entry.ValueAt(i), context, object, type.Name(), key);
            // Handled apart from the type's registered fields, as any component can be switched on
            // or off.
            if (key == "enabled") {
                component.SetEnabled(reader.AsBool());
                continue;
            }
            const FieldInfo* field = type.FindField(key);
            if (!field) reader.Fail("unknown field of " + type.Name());
            field->read(component, reader);
        }
    }

    // Borrows FieldReader's message, so that errors in the structure name file, object and field
    // just as errors in values do; "-" stands in when no single member is to blame.
    [[noreturn]] void FailAt(BuildContext& context, SceneObject& object, const std::string& why,
                             std::string_view field = "-") {
        FieldReader({}, context, object, {}, field).Fail(why);
    }
    // For objects that do not exist yet: the error names the parent, or only the file when there
    // is none.
    [[noreturn]] void Fail(BuildContext& context, Transform* parent, const std::string& why) {
        if (parent) FailAt(context, parent->GetObject(), why);
        throw SceneError(context.file->file + ": " + why);
    }

    BuildState& state_;
};

void RunFixups(BuildState& state) {
    // Fixups may register further fixups (a reference inside a list); run until none are left.
    for (size_t i = 0; i < state.fixups.size(); ++i) {
        // Moved out before the call, because a fixup that registers another may make the vector
        // reallocate and destroy the function while it runs.
        auto fixup = std::move(state.fixups[i]);
        fixup();
    }
    state.fixups.clear();
}

}  // namespace

StagedObjects BuildSceneFile(Engine& engine, SceneCatalog& catalog,
                             const std::filesystem::path& file) {
    BuildState state;
    state.engine = &engine;
    state.catalog = &catalog;
    BuildContext& context = state.contexts.emplace_back();
    context.state = &state;
    // The context keeps the parsed file alive for the whole build; the SceneValues used below only
    // refer to it.
    context.file = SceneCatalog::ParseFile(file);
    const SceneValue document = context.file->document->Root();
    for (size_t i = 0; i < document.Size(); ++i) {
        const std::string_view key = document.KeyAt(i);
        if (key != "objects" && key != "templates" && key != "comment")
            throw SceneError(context.file->file + ": unknown key '" + std::string(key) + "'");
    }
    const SceneValue objects = document.Find("objects");
    if (!objects || !objects.IsArray())
        throw SceneError(context.file->file + ": expected an \"objects\" list");
    ObjectBuilder builder(state);
    for (size_t i = 0; i < objects.Size(); ++i) builder.Build(objects.At(i), context, nullptr);
    // Must run while `state` still holds the staged roots and contexts, as paths are looked up in
    // them.
    RunFixups(state);
    return std::move(state.staged);
}

StagedObjects BuildFromTemplate(Engine& engine, SceneCatalog& catalog,
                                const ObjectTemplate& source) {
    BuildState state;
    state.engine = &engine;
    state.catalog = &catalog;
    ObjectBuilder builder(state);
    // Needs no placing context, as BuildTemplateRoot makes one from the template's file. Without a
    // parent, the copy's root becomes the only staged root.
    builder.BuildTemplateRoot(source, nullptr);
    RunFixups(state);
    return std::move(state.staged);
}

}  // namespace sb
