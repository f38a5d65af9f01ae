# The browser build: the engine (foundation, geometry, scene), the damage tracker, the frame
# plan, the frame clock and the trace formatter compiled for wasm32-wasi with Debian's clang,
# WASI libc and libc++, plus the C interface in web/engine/; then the page's files beside it.
# Run from the source root: make -f web/wasm.mk OUT=build-web. Dependency files name each
# object as the rule does (-MT), so a changed header rebuilds it whatever OUT is.
OUT      ?= build-web
SITE     := $(OUT)/site
CXX_WASM ?= clang++
CCACHE   := $(shell command -v ccache 2>/dev/null)

SOURCES := $(wildcard foundation/*.cpp geometry/*.cpp scene/*.cpp web/engine/*.cpp) \
           host/damage_tracker.cpp host/mask_change.cpp host/animation_schedule.cpp host/frame_clock.cpp \
           compositor/frame_size.cpp compositor/frame_plan.cpp app/trace_format.cpp app/json.cpp
OBJECTS := $(SOURCES:%.cpp=$(OUT)/obj/%.o)

# The native build's determinism flags; -O2 as the native RelWithDebInfo build.
CXXFLAGS := --target=wasm32-wasi -std=c++20 -O2 -Wall -Wextra -Wpedantic \
            -ffp-contract=off -fno-fast-math -I. -MMD -MP
# A reactor: no main, the C interface exported by name; the stack sized for the deepest
# layer walks; memory grows as a 4K frame's lists need.
LDFLAGS  := --target=wasm32-wasi -mexec-model=reactor -Wl,--strip-all -Wl,--gc-sections \
            -Wl,-z,stack-size=1048576

PAGE := $(wildcard web/site/*)

.PHONY: all
all: $(SITE)/orvane.wasm $(PAGE:web/site/%=$(SITE)/%)

$(OUT)/obj/%.o: %.cpp
	@mkdir -p $(dir $@)
	$(CCACHE) $(CXX_WASM) $(CXXFLAGS) -MT $@ -c $< -o $@

$(SITE)/orvane.wasm: $(OBJECTS)
	@mkdir -p $(dir $@)
	$(CXX_WASM) $(LDFLAGS) $(OBJECTS) -o $@

$(SITE)/%: web/site/%
	@mkdir -p $(dir $@)
	cp $< $@

-include $(OBJECTS:.o=.d)
