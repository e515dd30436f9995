#include "database/databasecontrol.h"

#include "database/databaseform.h"

bool DATABASECONTROL::SaveIfModified(bool ask)
{
    (void)ask;
    return true;
}

bool DATABASECONTROL::SaveRecord(bool newRecord)
{
    (void)newRecord;
    return true;
}

bool DATABASECONTROL::WriteRecordSQL(bool newRecord)
{
    (void)newRecord;
    return false;
}

bool DATABASECONTROL::IsAnyBoundFieldModified() const
{
    return false;
}

void DATABASECONTROL::DeleteRecord() {}

void DATABASECONTROL::SetNewRecordMode(bool mode)
{
    (void)mode;
}

void DATABASECONTROL::OnNewRecordMode() {}
void DATABASECONTROL::OnBrowseRecords() {}
void DATABASECONTROL::OnAddRecord() {}
void DATABASECONTROL::OnClearForm() {}
void DATABASECONTROL::OnSaveFormData() {}
void DATABASECONTROL::OnRevertFormData() {}
