/*
 * Turns JSON values into math types, template references, enumeration values and event listeners,
 * and resolves the paths behind reference fields. The Read functions run while objects are being
 * built and write their result at once. ResolveObjectField, ResolveComponentField and
 * ResolveListener need the finished object tree, so the codecs in the header call them from fixups
 * queued with FieldReader::Later. A value of the wrong shape ends the build through
 * FieldReader::Fail, which throws and does not return.
 */
#include "platform/scene/field_codec.h"

#include <cstdlib>

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/core/type_registry.h"

namespace sb {

namespace {

float Coordinate(const FieldReader& in, size_t index, const char* name) {
    return in.IsArray() ? in.At(index).AsFloat() : in.Member(name).AsFloat();
}

void CheckVector(const FieldReader& in, size_t minSize, size_t maxSize) {
    if (in.IsArray() && in.Size() >= minSize && in.Size() <= maxSize) return;
    // Objects pass without a look at their members; Coordinate fails on a missing one through
    // Member.
    if (in.IsObject()) return;
    in.Fail("expected a list of " + std::to_string(minSize) +
            (minSize == maxSize ? "" : " or " + std::to_string(maxSize)) + " numbers");
}

// Maps two hex digits to 0..1: in "#FF8000", `at` 3 picks "80", which gives 128 / 255, about
// 0.502.
float HexByte(const FieldReader& in, const std::string& text, size_t at) {
    const std::string pair = text.substr(at, 2);
    char* end = nullptr;
    const long v = std::strtol(pair.c_str(), &end, 16);
    if (pair.size() != 2 || *end != '\0') in.Fail("bad colour '" + text + "'");
    return static_cast<float>(v) / 255.0f;
}

}  // namespace

void FieldCodec<Vector2>::Read(Vector2& out, const FieldReader& in) {
    CheckVector(in, 2, 2);
    out = {Coordinate(in, 0, "x"), Coordinate(in, 1, "y")};
}

void FieldCodec<Vector3>::Read(Vector3& out, const FieldReader& in) {
    CheckVector(in, 2, 3);
    out.x = Coordinate(in, 0, "x");
    out.y = Coordinate(in, 1, "y");
    if (in.IsArray()) {
        // A missing z becomes 0 here; a scale read by scene_builder.cpp changes it to 1
        // afterwards.
        out.z = in.Size() == 3 ? in.At(2).AsFloat() : 0.0f;
    } else {
        out.z = in.Has("z") ? in.Member("z").AsFloat() : 0.0f;
    }
}

void FieldCodec<Color>::Read(Color& out, const FieldReader& in) {
    if (in.IsString()) {
        const std::string text = in.AsString();
        // The length is checked first, so that text[0] and the pairs cut out below lie within the
        // text.
        if (text.size() != 7 && text.size() != 9) in.Fail("expected \"#RRGGBB\" or \"#RRGGBBAA\"");
        if (text[0] != '#') in.Fail("expected \"#RRGGBB\" or \"#RRGGBBAA\"");
        out = {HexByte(in, text, 1), HexByte(in, text, 3), HexByte(in, text, 5),
               text.size() == 9 ? HexByte(in, text, 7) : 1.0f};
        return;
    }
    if (!in.IsArray() || in.Size() < 3 || in.Size() > 4)
        in.Fail("expected [r, g, b] or [r, g, b, a]");
    // Channels are not clamped to 1, as a tint may be brighter than full.
    out = {in.At(0).AsFloat(), in.At(1).AsFloat(), in.At(2).AsFloat(),
           in.Size() == 4 ? in.At(3).AsFloat() : 1.0f};
}

void FieldCodec<TemplateRef>::Read(TemplateRef& out, const FieldReader& in) {
    if (in.IsNull()) {
        out.target.reset();
        return;
    }
    const std::string name = in.AsString();
    // Looked up at once instead of in a fixup: a template is parsed data and does not depend on
    // which objects exist yet.
    out.target = in.FindTemplate(name);
    if (!out.target) in.Fail("unknown template '" + name + "'");
}

// Text must match a name exactly; a number is returned without being looked up in `names`. An
// enumeration without its own EnumNames has no names, so it accepts numbers only.
int ReadEnumValue(const FieldReader& in, std::span<const EnumName> names) {
    if (in.IsString()) {
        const std::string text = in.AsString();
        for (const EnumName& n : names) {
            if (n.name == text) return n.value;
        }
        std::string known;
        for (const EnumName& n : names) known += (known.empty() ? "" : ", ") + std::string(n.name);
        in.Fail("unknown value '" + text + "'" + (known.empty() ? "" : " (known: " + known + ")"));
    }
    return in.AsInt();
}

// Null and an empty text both mean "no object" and give null, while a path that leads nowhere
// fails. Call it from a fixup, when all objects are staged.
SceneObject* ResolveObjectField(const FieldReader& in) {
    if (in.IsNull()) return nullptr;
    if (!in.IsString()) in.Fail("expected an object path");
    const std::string path = in.AsString();
    if (path.empty()) return nullptr;
    SceneObject* object = in.ResolvePath(path);
    if (!object) in.Fail("no object at path '" + path + "'");
    return object;
}

Component* ResolveComponentField(const FieldReader& in,
                                 const std::function<Component*(SceneObject&)>& pick) {
    SceneObject* object = ResolveObjectField(in);
    if (!object) return nullptr;
    Component* component = pick(*object);
    // An unset reference stays null, but a named object that lacks the component is a mistake in
    // the file.
    if (!component) in.Fail("object '" + object->name + "' has no component of the needed type");
    return component;
}

// Checks target, component, operation and argument while the file loads, so that a wrong listener
// fails the build instead of the first time its event fires.
std::function<void(const Value*)> ResolveListener(const FieldReader& listener, bool eventHasValue) {
    if (!listener.IsObject())
        listener.Fail("a listener is {\"target\", \"component\", \"operation\", \"argument\"}");
    for (const char* key : {"target", "operation"}) {
        if (!listener.Has(key)) listener.Fail(std::string("a listener needs \"") + key + "\"");
    }
    SceneObject* target = ResolveObjectField(listener.Member("target"));
    if (!target) listener.Fail("a listener needs a target");
    const std::string operation = listener.Member("operation").AsString();
    const bool hasArgument = listener.Has("argument");
    const Value argument = hasArgument ? listener.Member("argument").AsValue() : Value{};
    const std::string typeName =
        listener.Has("component") ? listener.Member("component").AsString() : "SceneObject";

    // SceneObject is no registered component, so its one operation is handled before the registry
    // is asked.
    if (typeName == "SceneObject") {
        if (operation != "SetActive") listener.Fail("scene objects only offer SetActive");
        if (!hasArgument && !eventHasValue) listener.Fail("SetActive needs an argument");
        // The weak reference lets the event outlive its target; the call then does nothing.
        Weak<SceneObject> weak(target);
        return [weak, argument, hasArgument](const Value* eventValue) {
            if (SceneObject* o = weak.Get())
                o->SetActive(ValueAs<bool>(hasArgument || !eventValue ? argument : *eventValue));
        };
    }
    const ComponentType* type = TypeRegistry::Get().Find(typeName);
    if (!type) listener.Fail("unknown component type '" + typeName + "'");
    Component* component = nullptr;
    for (const auto& c : target->Components()) {
        // IsA also accepts a type derived from the named one; with several matches the first in
        // component order is taken.
        if (c->Type().IsA(*type)) {
            component = c.get();
            break;
        }
    }
    if (!component) listener.Fail("object '" + target->name + "' has no " + typeName);
    // Looked up on the component's actual type, so operations of a derived type can be reached
    // through its base's name.
    const OperationInfo* op = component->Type().FindOperation(operation);
    if (!op) listener.Fail(typeName + " has no operation '" + operation + "'");
    if (!op->takesArgument && hasArgument)
        listener.Fail(typeName + "." + operation + " takes no argument");
    // An argument in the file wins over the event's own value, so one of the two is enough here.
    if (op->takesArgument && !hasArgument && !eventHasValue)
        listener.Fail(typeName + "." + operation + " needs an argument");
    Weak<Component> weak(component);
    return [weak, op, argument, hasArgument](const Value* eventValue) {
        if (Component* c = weak.Get())
            op->call(*c, hasArgument || !eventValue ? argument : *eventValue);
    };
}

}  // namespace sb
