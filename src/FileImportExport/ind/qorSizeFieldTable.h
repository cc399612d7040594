// Export of the three-dimensional mesh-size field held on the nodes of the
// mesh database: into a universal file (the mesh and one value per node)
// and into the table file "qorInput3DMeshSizeField.txt" of the report
// directory, a field of mesh size over x, y and z that a host reads back.
#ifndef QOR_SIZE_FIELD_TABLE_H
#define QOR_SIZE_FIELD_TABLE_H

class CFeWorkSpace;
class CQorUnvWrite;

// Dumps the database's mesh through the opened writer, then writes the size
// field (qorWriteSizeFieldResults).
void qorWriteSizeFieldTable(CQorUnvWrite* pzWriter, CFeWorkSpace* pzWorkSpace);

// The size field alone, for a writer whose file already holds the
// database's mesh: the result dataset of one size per node (labels as the
// mesh dump gives them: ids, raised by 1 when the first node id is 0), then
// the table file of the nodes without a master scar node and with a positive
// size.  Nothing without the writer's file; no table without a report
// directory.  Failures are printed and end the export.
void qorWriteSizeFieldResults(CQorUnvWrite* pzWriter, CFeWorkSpace* pzWorkSpace);

#endif
