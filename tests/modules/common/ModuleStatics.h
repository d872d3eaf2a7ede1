#pragma once

// Statics of the kinds the dynamic loader treats differently. Every module
// that links this library must get its own copy of each, and a reload must
// start them again at zero.
namespace testmodules {

// A template's static member with default visibility, as headers that
// export their templates (the standard library's) have it: a GNU unique
// symbol unless the module is built without them.
template <class Tag>
struct __attribute__((visibility("default"))) ExportedCounter {
    static int n;
};
template <class Tag>
int ExportedCounter<Tag>::n = 0;

struct ModuleStatics {
    // A plain static defined in a source file.
    static int bumpPlain();
    // A static inside an inline function.
    static int bumpInline() {
        static int n = 0;
        return ++n;
    }
    // A template's static member.
    template <class Tag>
    struct Counter {
        static int n;
    };
    static int bumpTemplate() { return ++Counter<ModuleStatics>::n; }
    static int bumpExported() { return ++ExportedCounter<int>::n; }
};

template <class Tag>
int ModuleStatics::Counter<Tag>::n = 0;

}  // namespace testmodules
