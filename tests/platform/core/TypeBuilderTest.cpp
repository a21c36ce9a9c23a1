// What describe() gives a component type: its fields in order with their kinds, methods callable
// by name with text arguments, the hooks it overrides, and what a derived type takes over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"
#include "platform/core/WorldResolver.h"
#include "platform/log/Log.h"

namespace qb {
namespace {

class Counter : public Component {
    QB_COMPONENT(Counter)
public:
    int32_t start = 0;
    float rate = 1;
    int32_t total = 0;

    static void describe(TypeBuilder<Counter>& t) {
        t.field("start", &Counter::start);
        t.field("rate", &Counter::rate);
        // Access is given only where it differs from the default, which the test below finds to be
        // designer.
        t.field("total", &Counter::total, FieldAccess::runtime);
        // Two C++ methods share one described name, so callers must also give the number of
        // arguments to pick one.
        t.method("Add", &Counter::Add);
        t.method("Add", &Counter::AddMany);
        t.method("Scaled", &Counter::Scaled);
    }
    // The body can stay empty: overriding the hook is what marks it in the descriptor.
    void onUpdate() override {}
    void Add() { ++total; }
    void AddMany(int32_t n) { total += n; }
    float Scaled(float x) const { return x * rate; }
};

class BigCounter : public Counter {
    QB_COMPONENT(BigCounter)
public:
    bool loud = false;
    static void describe(TypeBuilder<BigCounter>& t) {
        // Inheriting before adding fields puts the base's fields first, so "loud" comes after
        // "total".
        t.inherit<Counter>();
        t.field("loud", &BigCounter::loud);
    }
    // This type overrides the late hook alone, yet its mask also has update, which comes from
    // Counter.
    void onLateUpdate() override {}
};

class Quiet : public Component {
    QB_COMPONENT(Quiet)
public:
    static void describe(TypeBuilder<Quiet>&) {}
};

// Joins name and kind, as in "start:int", so one comparison covers order, names and kinds.
std::vector<std::string> fieldNames(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const FieldInfo& f : type.fields) names.push_back(f.name + ":" + f.typeName);
    return names;
}

class TypeBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        types.add<Counter>();
        types.add<BigCounter>();
        types.add<Quiet>();
    }
    std::optional<std::string> call(Component& c, std::string_view method, std::vector<std::string> args) {
        // The lookup starts from the component's actual type, so a derived component finds
        // inherited methods through a base reference. It needs both name and argument count, and a
        // miss throws, which fails the test before a null pointer is used.
        const MethodInfo* m = c.typeInfo().findMethod(method, args.size());
        if (!m) throw std::logic_error("no method " + std::string(method));
        return m->call(c, args, resolver);
    }
    TypeRegistry types;
    Log log;
    World world{types, log};
    // Comes after the world it is built on, so it is also destroyed before it.
    WorldResolver resolver{world};
};

TEST_F(TypeBuilderTest, FieldsKeepTheirDeclarationOrderKindAndAccess) {
    const TypeInfo& type = Counter::staticType();
    EXPECT_EQ(type.name, "Counter");
    EXPECT_EQ(fieldNames(type), (std::vector<std::string>{"start:int", "rate:float", "total:int"}));
    EXPECT_EQ(type.findField("start")->access, FieldAccess::designer);
    EXPECT_EQ(type.findField("total")->access, FieldAccess::runtime);
    EXPECT_EQ(type.findField("nope"), nullptr);
}

TEST_F(TypeBuilderTest, MethodsOfOneNameAreToldApartByTheirNumberOfArguments) {
    Counter& c = world.createObject("c").addComponent<Counter>();
    // A method without a result gives nullopt. The total then goes from 0 to 1 with the plain Add,
    // and to 6 with the text "5" read as a number.
    EXPECT_EQ(call(c, "Add", {}), std::nullopt);
    EXPECT_EQ(call(c, "Add", {"5"}), std::nullopt);
    EXPECT_EQ(c.total, 6);
    EXPECT_EQ(Counter::staticType().findMethod("Add", 2), nullptr);
    const MethodInfo* many = Counter::staticType().findMethod("Add", 1);
    EXPECT_EQ(many->parameterTypes, (std::vector<std::string>{"int"}));
    EXPECT_FALSE(many->returnsValue);
}

TEST_F(TypeBuilderTest, AResultIsPrintedLikeAFieldAndBadArgumentsAreRefused) {
    Counter& c = world.createObject("c").addComponent<Counter>();
    c.rate = 2.5f;
    // The text "2" becomes 2, times the rate 2.5 gives 5, printed without a decimal part.
    EXPECT_EQ(call(c, "Scaled", {"2"}), "5");
    EXPECT_TRUE(Counter::staticType().findMethod("Scaled", 1)->returnsValue);
    EXPECT_THROW(call(c, "Scaled", {"two"}), FieldError);
    std::vector<std::string> tooMany{"1", "2"};
    // Goes around the call() helper, whose lookup by count would find nothing for two arguments.
    // The method has to check the count itself.
    EXPECT_THROW(Counter::staticType().findMethod("Scaled", 1)->call(c, tooMany, resolver), FieldError);
}

TEST_F(TypeBuilderTest, ADerivedTypeTakesOverTheBaseFieldsMethodsAndHooks) {
    const TypeInfo& big = BigCounter::staticType();
    EXPECT_EQ(fieldNames(big), (std::vector<std::string>{"start:int", "rate:float", "total:int", "loud:bool"}));
    EXPECT_NE(big.findMethod("Add", 1), nullptr);
    // The relation runs one way, from derived to base.
    EXPECT_TRUE(big.isA(Counter::staticType()));
    EXPECT_FALSE(Counter::staticType().isA(big));
    EXPECT_TRUE(big.hooks.update);
    EXPECT_TRUE(big.hooks.lateUpdate);
    EXPECT_FALSE(big.hooks.fixedUpdate);
    // An inherited method runs on the derived component.
    BigCounter& c = world.createObject("c").addComponent<BigCounter>();
    call(c, "Add", {"3"});
    EXPECT_EQ(c.total, 3);
}

// Lookups go by the descriptors: the first component that is the type asked for or derives from it.
TEST_F(TypeBuilderTest, AComponentIsFoundByItsOwnTypeOrABaseNeverByADerivedOne) {
    // The order of adding matters: BigCounter goes on before the plain Counter, so a search for
    // Counter has two matches and must return the earlier one.
    GameObject& mixed = world.createObject("mixed");
    Quiet& quiet = mixed.addComponent<Quiet>();
    BigCounter& big = mixed.addComponent<BigCounter>();
    mixed.addComponent<Counter>();
    EXPECT_EQ(mixed.getComponent<Quiet>(), &quiet);
    EXPECT_EQ(mixed.getComponent<Counter>(), &big) << "the derived one comes first";
    EXPECT_EQ(mixed.getComponent<BigCounter>(), &big);
    // Asking with a descriptor at run time must give the same answer as asking with a template
    // argument.
    EXPECT_EQ(mixed.getComponent(Counter::staticType()), &big);

    GameObject& plain = world.createObject("plain");
    Counter& counter = plain.addComponent<Counter>();
    EXPECT_EQ(plain.getComponent<Counter>(), &counter);
    EXPECT_EQ(plain.getComponent<BigCounter>(), nullptr) << "a Counter is not a BigCounter";
    EXPECT_EQ(plain.getComponent<Quiet>(), nullptr);
    GameObject& child = world.createObject("child", &plain);
    BigCounter& below = child.addComponent<BigCounter>();
    // The object's own Counter does not satisfy a search for the derived type, so the search has
    // to go down to the child.
    EXPECT_EQ(plain.getComponentInChildren<BigCounter>(), &below);
}

TEST_F(TypeBuilderTest, OnlyOverriddenHooksAreMarkedSoTheWorldSkipsTheRest) {
    EXPECT_TRUE(Counter::staticType().hooks.update);
    EXPECT_FALSE(Counter::staticType().hooks.lateUpdate);
    const HookMask& quiet = Quiet::staticType().hooks;
    EXPECT_FALSE(quiet.update || quiet.fixedUpdate || quiet.lateUpdate);
}

TEST_F(TypeBuilderTest, CopiesAndNewComponentsComeFromTheDescriptor) {
    // Made without a world or an object: cloning and creating need just the descriptor and, for a
    // clone, the source.
    Counter original;
    original.start = 7;
    std::unique_ptr<Component> copy = Counter::staticType().clone(original);
    // The descriptor returns the base type. The cast is valid because Counter's own descriptor
    // made the copy.
    EXPECT_EQ(static_cast<Counter&>(*copy).start, 7);
    std::unique_ptr<Component> fresh = Counter::staticType().create();
    // A new component starts from the member initialisers and takes nothing from the earlier
    // instance.
    EXPECT_EQ(static_cast<Counter&>(*fresh).start, 0);
    // Compares addresses: the registry hands out the type's one static descriptor, and an unknown
    // name gives null.
    EXPECT_EQ(types.find("BigCounter"), &BigCounter::staticType());
    EXPECT_EQ(types.find("Nothing"), nullptr);
}

}  // namespace
}  // namespace qb
