; Hand-written 8051 assembly of the kernel of the C file beside it, with
; the same result in DPTR when `done` is reached.  The benchmark counts the
; code bytes from `kernel` to `kernel_end` and the cycles from the call of
; `kernel` to `done`.
; Sieve of Eratosthenes: the number of primes below 200 (46).
FLAGS	EQU	0			; 200 bytes of external data
	CSEG	AT	0
	LJMP	start
start:	MOV	SP,#07H
	LCALL	kernel
done:	SJMP	done

kernel:	MOV	DPTR,#FLAGS+2		; flags[2..199] = 1
	MOV	R7,#198
	MOV	A,#1
fill:	MOVX	@DPTR,A
	INC	DPTR
	DJNZ	R7,fill
	MOV	R6,#0			; count
	MOV	R2,#2			; i
	MOV	DPH,#0
outer:	MOV	DPL,R2
	MOVX	A,@DPTR
	JZ	next
	INC	R6
	MOV	A,R2			; j = i + i
	ADD	A,R2
	JC	next			; 256 or more
mark:	CJNE	A,#200,$+3		; C when j < 200
	JNC	next
	MOV	DPL,A
	MOV	R3,A
	CLR	A
	MOVX	@DPTR,A			; flags[j] = 0
	MOV	A,R3
	ADD	A,R2			; j += i
	JNC	mark
next:	INC	R2
	CJNE	R2,#200,outer
	MOV	DPL,R6
	MOV	DPH,#0
	RET
kernel_end:
	END
