import { useState } from "react";
import { PhoneCallIcon, PlusIcon, SearchIcon } from "lucide-react";
import { useNavigate } from "react-router";

import { PageLayout } from "@/dashboard/PageLayout";
import { NewCallSessionDialog } from "@/dashboard/calls/NewCallSessionDialog";
import { callSessions, clockTime, dayHeading, daysMatching, groupByDay } from "@/dashboard/calls/sessionDays";
import { useHistoryManager } from "@/dashboard/calls/useHistoryManager";
import type { Conversation } from "@/data/conversation";
import { Badge } from "@/ui/Badge";
import { Button } from "@/ui/Button";
import { Card } from "@/ui/Card";
import { EmptyState } from "@/ui/EmptyState";
import { Input } from "@/ui/Input";

function SessionCard({ session }: { session: Conversation }) {
  const navigate = useNavigate();
  return (
    <Card
      role="button"
      tabIndex={0}
      className="flex cursor-pointer flex-row items-center gap-3 p-4 hover:bg-accent/50"
      onClick={() => void navigate(`/calls/view/${session.id}`)}
      onKeyDown={(event) => event.key === "Enter" && void navigate(`/calls/view/${session.id}`)}
    >
      <PhoneCallIcon className="size-4 shrink-0 text-primary" />
      <span className="line-clamp-1 flex-1 text-sm font-medium">{session.title}</span>
      <Badge variant="secondary">{session.messages.length} exchanges</Badge>
      <Badge variant="outline">{clockTime(session.updatedAt)}</Badge>
    </Card>
  );
}

/** The stored calls, by day, with search and a way to start a new one. */
export function CallSessionsPage() {
  const { conversations, isLoading, search, setSearch } = useHistoryManager();
  const [isDialogOpen, setIsDialogOpen] = useState(false);
  const sessions = callSessions(conversations);
  const days = daysMatching(groupByDay(sessions), search);

  return (
    <PageLayout title="All Call Session" description="View and manage your sales call history">
      {sessions.length === 0 ? (
        <div className="flex flex-col items-center gap-4">
          <EmptyState
            icon={PhoneCallIcon}
            isLoading={isLoading}
            title="No call sessions found"
            description="Start your first sales call to get started"
          />
          {!isLoading && (
            <Button onClick={() => setIsDialogOpen(true)}>
              <PlusIcon />
              Start New Call
            </Button>
          )}
        </div>
      ) : (
        <>
          <div className="flex flex-row items-center gap-2">
            <div className="relative flex-1">
              <SearchIcon className="absolute top-1/2 left-3 size-4 -translate-y-1/2 text-muted-foreground" />
              <Input
                className="pl-9"
                placeholder="Search call sessions..."
                value={search}
                onChange={(event) => setSearch(event.target.value)}
              />
            </div>
            <Button title="Start a new call session" onClick={() => setIsDialogOpen(true)}>
              <PlusIcon />
              New Call
            </Button>
          </div>
          {days.map((day) => (
            <section key={day.start} className="flex flex-col gap-2">
              <h3 className="text-sm font-semibold text-muted-foreground">{dayHeading(day.start)}</h3>
              {day.sessions.map((session) => (
                <SessionCard key={session.id} session={session} />
              ))}
            </section>
          ))}
        </>
      )}
      <NewCallSessionDialog isOpen={isDialogOpen} onOpenChange={setIsDialogOpen} />
    </PageLayout>
  );
}
