#pragma once
// Mission scripts (.nmf): a list of objectives run one step per frame,
// and the tutorial game that runs one.
#include "nyxal.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MISSION_TEXT_SIZE 160
#define MISSION_FILE_SIZE 80

typedef struct objective_record {
    Sint16 type;
    void* data;
    int (*callback)(void);
} objective_record;

typedef struct mission_node {
    struct mission_node* previous;
    objective_record* objective;
    struct mission_node* next;
} mission_node;

typedef struct wait_data {
    Uint32 duration;
    Uint32 start;
} wait_data;

extern mission_node* mission;

int load_mission(const char* path);
void add_objective(int type, void* data, int (*callback)(void));
int update_mission(void);
int next_objective(void);
void unload_mission(void);
int do_tutorial(void);

/* The tutorial's confirmation question. */
extern const char tutorial_question[];

#ifdef __cplusplus
}
#endif
